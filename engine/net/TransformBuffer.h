#pragma once
// The last few transform snapshots of a remote object, stamped with the
// server's send time, and the interpolated pose at a given time. Late
// (reordered) snapshots are put in place; a time past the newest holds it.
// A jump faster than kTeleportSpeed (a respawn) is not interpolated.
#include <deque>

#include "engine/core/MathTypes.h"

namespace engine::net {

struct Pose {
  Vec3 position{0};
  Quat rotation = math::Identity();
  float pitch = 0;
};

class TransformBuffer {
 public:
  static constexpr std::size_t kCapacity = 32;
  static constexpr float kTeleportSpeed = 300;  // metres per second

  void Add(double time, const Pose& pose);
  bool empty() const { return snapshots_.empty(); }
  std::size_t size() const { return snapshots_.size(); }
  void Clear() { snapshots_.clear(); }
  // The pose at `time`; the oldest or newest snapshot outside their span.
  Pose Sample(double time) const;

 private:
  struct Snapshot {
    double time;
    Pose pose;
  };
  std::deque<Snapshot> snapshots_;
};

}  // namespace engine::net
