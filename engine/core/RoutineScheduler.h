#pragma once
// Runs the timed routines of one world. Each routine belongs to an owner
// (a component); all of an owner's routines stop when it is destroyed.
#include <cstdint>
#include <cstddef>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  // Starts a routine for owner (any stable pointer) and runs it to its first wait.
  RoutineId Start(const void* owner, Routine routine);
  void Stop(RoutineId id);
  void StopAll(const void* owner);
  bool IsRunning(RoutineId id) const;
  int Count() const;

  // Resumes every routine whose wait is over. `frame` is the frame counter,
  // `dt` the frame time.
  void Tick(std::uint64_t frame, float dt);

  std::uint64_t currentFrame() const { return frame_; }

 private:
  friend struct Routine::promise_type;
  // Entries sit by value in one array and keep a copy of their routine's
  // wait, so a tick reads the array and touches a routine's frame only to
  // resume it or to test its condition. Indices change only in Compact.
  struct Entry {
    std::uint64_t id;
    const void* owner;
    Routine::Handle handle;
    std::uint64_t parent;     // routine waiting for this one, or 0
    std::uint64_t waitFrame;  // frame in which the wait began
    float seconds;
    float elapsed;
    Routine::WaitKind wait;
    bool done;
  };
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t FindEntry(std::uint64_t id) const;
  std::size_t Add(const void* owner, Routine::Handle h, std::uint64_t parent);
  void Resume(std::size_t first);
  void Finish(Entry& e);
  std::uint64_t StartChild(Routine routine, std::uint64_t parent);
  void Compact();

  std::vector<Entry> entries_;
  std::uint64_t nextId_ = 1;
  std::uint64_t frame_ = 0;
  int depth_ = 0;  // resume nesting, to compact only at the outermost level
  bool anyDone_ = false;  // an entry is done and waits for Compact
};

}  // namespace engine
