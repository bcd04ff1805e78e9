/*
 * Drives coroutines from a flat array of entries. Start adds one and runs it to its first wait;
 * Tick tests the copied wait of each entry and hands the ready ones to Resume, which also moves
 * between parents and the children they wait for. While depth_ is above zero no entry is erased,
 * only marked done, so indices held by outer calls stay valid. Compact removes the done entries at
 * the end of a Tick or an outermost StopAll.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

// Done entries may still sit in the array until Compact; they are passed over here, so a finished
// routine's id gives kNone.
std::size_t RoutineScheduler::FindEntry(std::uint64_t id) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].id == id && !entries_[i].done) return i;
  return kNone;
}

std::size_t RoutineScheduler::Add(const void* owner, Routine::Handle h, std::uint64_t parent) {
  const std::uint64_t id = nextId_++;
  // Set before the first resume, because the await_transform overloads read both fields while the
  // coroutine runs.
  h.promise().scheduler = this;
  h.promise().id = id;
  entries_.push_back(Entry{id, owner, h, parent, 0, 0, 0, Routine::WaitKind::None, false});
  return entries_.size() - 1;
}

RoutineId RoutineScheduler::Start(const void* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const std::size_t i = Add(owner, h, 0);
  const std::uint64_t id = entries_[i].id;
  Resume(i);
  return RoutineId{id};
}

std::uint64_t RoutineScheduler::StartChild(Routine routine, std::uint64_t parent) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  const std::size_t p = FindEntry(parent);
  // The child runs when the parent has suspended (see Resume).
  const std::size_t i = Add(p != kNone ? entries_[p].owner : nullptr, h, parent);
  return entries_[i].id;
}

void RoutineScheduler::Resume(std::size_t first) {
  ++depth_;
  std::size_t i = first;
  // The routine may start others, which moves the array: index it afresh.
  while (i != kNone && !entries_[i].done) {
    Routine::Handle h = entries_[i].handle;
    auto& pr = h.promise();
    pr.wait = Routine::WaitKind::None;
    h.resume();
    Entry& e = entries_[i];
    if (h.done()) {
      const std::uint64_t parent = e.parent;
      Finish(e);
      // The parent waiting for it continues in the same frame.
      i = parent ? FindEntry(parent) : kNone;
      continue;
    }
    e.wait = pr.wait;
    e.waitFrame = pr.waitFrame;
    e.seconds = pr.seconds;
    e.elapsed = pr.elapsed;
    // Example: routine 1 awaits routine 2. The loop moves to 2; if 2 ends without waiting, it is
    // finished and the loop returns to 1 in the same call. If 2 waits, the loop ends and 1 stays
    // in its Child wait until 2 finishes.
    if (pr.wait == Routine::WaitKind::Child) {
      const std::size_t child = FindEntry(pr.child);
      if (child == kNone) continue;  // nothing to wait for: carry on at once
      i = child;
      continue;
    }
    break;
  }
  --depth_;
}

void RoutineScheduler::Finish(Entry& e) {
  e.done = true;
  anyDone_ = true;
  if (e.handle) {
    e.handle.destroy();
    e.handle = {};
  }
}

void RoutineScheduler::Stop(RoutineId id) {
  const std::size_t i = FindEntry(id.value);
  if (i == kNone) return;
  // Stopping a routine stops the routines it waits for.
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    if (!entries_[k].done && entries_[k].parent == id.value) Stop(RoutineId{entries_[k].id});
  }
  if (depth_ > 0) {
    // It may be the routine that is running now: destroy its frame later.
    entries_[i].done = true;
    anyDone_ = true;
  } else {
    Finish(entries_[i]);
  }
}

void RoutineScheduler::StopAll(const void* owner) {
  for (std::size_t k = 0; k < entries_.size(); ++k) {
    if (!entries_[k].done && entries_[k].owner == owner) Stop(RoutineId{entries_[k].id});
  }
  if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (const Entry& e : entries_)
    if (e.id == id.value) return !e.done;
  return false;
}

int RoutineScheduler::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.done; }));
}

void RoutineScheduler::Tick(std::uint64_t frame, float dt) {
  frame_ = frame;
  ++depth_;
  const std::size_t n = entries_.size();  // routines started during the tick wait for the next one
  for (std::size_t i = 0; i < n; ++i) {
    Entry& e = entries_[i];
    if (e.done || !e.handle) continue;
    // A wait begun in frame 10 is first tested in frame 11, so the frame time of 10 does not count
    // towards it.
    if (e.waitFrame >= frame) continue;  // its wait began in this frame
    bool ready = false;
    switch (e.wait) {
      case Routine::WaitKind::Seconds:
        e.elapsed += dt;
        // Waiting 0.5 s at 0.125 s a frame ends on the fourth tested tick. The small tolerance
        // accepts a rounded sum that falls just short.
        ready = e.elapsed + 1e-6f >= e.seconds;
        break;
      case Routine::WaitKind::Frame:
        ready = true;
        break;
      case Routine::WaitKind::Condition: {
        auto& p = e.handle.promise();
        // An empty condition counts as met. The call may start routines and so move the array,
        // which is why e is not used after it.
        ready = !p.condition || p.condition();
        break;
      }
      // Resume ends a Child wait when the child finishes, so there is nothing to poll.
      case Routine::WaitKind::Child:
      case Routine::WaitKind::None:
        break;
    }
    if (ready) Resume(i);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::Compact() {
  if (depth_ > 0 || !anyDone_) return;
  anyDone_ = false;
  for (Entry& e : entries_) {
    // Frames that Stop could not destroy during a resume still have their handle and are destroyed
    // here.
    if (e.done && e.handle) {
      e.handle.destroy();
      e.handle = {};
    }
  }
  std::erase_if(entries_, [](const Entry& e) { return e.done; });
}

}  // namespace engine
