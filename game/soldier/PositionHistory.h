#pragma once
// A soldier's position history on the server: the newest samples, oldest
// first, in a fixed ring, so that recording one every frame never touches
// the heap. A sample added to a full history pushes out the oldest.
#include <array>
#include <cstddef>
#include <initializer_list>

#include "game/soldier/PositionSample.h"

namespace game {

class PositionHistory {
 public:
  static constexpr std::size_t kCapacity = 30;

  PositionHistory() = default;
  PositionHistory(std::initializer_list<PositionSample> samples) { *this = samples; }
  PositionHistory& operator=(std::initializer_list<PositionSample> samples) {
    clear();
    for (const PositionSample& s : samples) push_back(s);
    return *this;
  }

  void push_back(const PositionSample& s) {
    ring_[(first_ + size_) % kCapacity] = s;
    if (size_ < kCapacity)
      ++size_;
    else
      first_ = (first_ + 1) % kCapacity;
    if (size_ == 1) {
      lo_ = hi_ = s.position;
    } else {
      lo_ = glm::min(lo_, s.position);
      hi_ = glm::max(hi_, s.position);
    }
    // The box only grows as samples come; once per ring it is made again to
    // let go of the samples that dropped out.
    if (++sinceBounds_ >= kCapacity) {
      sinceBounds_ = 0;
      lo_ = hi_ = front().position;
      for (std::size_t i = 1; i < size_; ++i) {
        lo_ = glm::min(lo_, (*this)[i].position);
        hi_ = glm::max(hi_, (*this)[i].position);
      }
    }
  }
  void clear() { first_ = size_ = sinceBounds_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // i = 0 is the oldest sample; i must be below size().
  const PositionSample& operator[](std::size_t i) const { return ring_[(first_ + i) % kCapacity]; }
  const PositionSample& front() const { return (*this)[0]; }
  const PositionSample& back() const { return (*this)[size_ - 1]; }
  // A box holding every sample's position (the history must not be empty):
  // it may hold a few that have dropped out too. Kept as samples come, so a
  // shot reads it without touching the ring.
  void Bounds(engine::Vec3* lo, engine::Vec3* hi) const {
    *lo = lo_;
    *hi = hi_;
  }

 private:
  // The size and the box first: a shot reads them of every soldier.
  std::size_t first_ = 0;
  std::size_t size_ = 0;
  engine::Vec3 lo_{0}, hi_{0};
  std::size_t sinceBounds_ = 0;  // samples since the box was last made exactly
  std::array<PositionSample, kCapacity> ring_{};
};

}  // namespace game
