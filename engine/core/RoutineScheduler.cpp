#include "engine/core/RoutineScheduler.h"

#include <algorithm>

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) {
    if (e->handle) e->handle.destroy();
  }
}

RoutineScheduler::Entry* RoutineScheduler::FindEntry(std::uint64_t id) {
  for (auto& e : entries_)
    if (e->id == id && !e->done) return e.get();
  return nullptr;
}

RoutineId RoutineScheduler::Start(const void* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  const std::uint64_t id = nextId_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  entries_.push_back(std::make_unique<Entry>(Entry{id, owner, h, 0}));
  Resume(*entries_.back());
  return RoutineId{id};
}

std::uint64_t RoutineScheduler::StartChild(Routine routine, std::uint64_t parent) {
  Routine::Handle h = routine.Release();
  if (!h) return 0;
  Entry* p = FindEntry(parent);
  const std::uint64_t id = nextId_++;
  h.promise().scheduler = this;
  h.promise().id = id;
  // The child runs when the parent has suspended (see Resume).
  entries_.push_back(std::make_unique<Entry>(Entry{id, p ? p->owner : nullptr, h, parent}));
  return id;
}

void RoutineScheduler::Resume(Entry& first) {
  ++depth_;
  Entry* e = &first;
  while (e && !e->done) {
    e->handle.promise().wait = Routine::WaitKind::None;
    e->handle.resume();
    auto& pr = e->handle.promise();
    if (e->handle.done()) {
      const std::uint64_t parent = e->parent;
      Finish(*e);
      // The parent waiting for it continues in the same frame.
      e = parent ? FindEntry(parent) : nullptr;
      continue;
    }
    if (pr.wait == Routine::WaitKind::Child) {
      Entry* child = FindEntry(pr.child);
      if (!child) continue;  // nothing to wait for: carry on at once
      e = child;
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
  Entry* e = FindEntry(id.value);
  if (!e) return;
  // Stopping a routine stops the routines it waits for.
  for (auto& other : entries_) {
    if (!other->done && other->parent == e->id) Stop(RoutineId{other->id});
  }
  if (depth_ > 0) {
    // It may be the routine that is running now: destroy its frame later.
    e->done = true;
    anyDone_ = true;
  } else {
    Finish(*e);
  }
}

void RoutineScheduler::StopAll(const void* owner) {
  for (auto& e : entries_) {
    if (!e->done && e->owner == owner) Stop(RoutineId{e->id});
  }
  if (depth_ == 0) Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
  for (auto& e : entries_)
    if (e->id == id.value) return !e->done;
  return false;
}

int RoutineScheduler::Count() const {
  return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](auto& e) { return !e->done; }));
}

void RoutineScheduler::Tick(std::uint64_t frame, float dt) {
  frame_ = frame;
  ++depth_;
  const size_t n = entries_.size();  // routines started during the tick wait for the next one
  for (size_t i = 0; i < n; ++i) {
    Entry* e = entries_[i].get();
    if (e->done || !e->handle) continue;
    auto& p = e->handle.promise();
    if (p.waitFrame >= frame) continue;  // its wait began in this frame
    bool ready = false;
    switch (p.wait) {
      case Routine::WaitKind::Seconds:
        p.elapsed += dt;
        ready = p.elapsed + 1e-6f >= p.seconds;
        break;
      case Routine::WaitKind::Frame:
        ready = true;
        break;
      case Routine::WaitKind::Condition:
        ready = !p.condition || p.condition();
        break;
      case Routine::WaitKind::Child:
      case Routine::WaitKind::None:
        break;
    }
    if (ready) Resume(*e);
  }
  --depth_;
  Compact();
}

void RoutineScheduler::Compact() {
  if (depth_ > 0 || !anyDone_) return;
  anyDone_ = false;
  for (auto& e : entries_) {
    if (e->done && e->handle) {
      e->handle.destroy();
      e->handle = {};
    }
  }
  std::erase_if(entries_, [](auto& e) { return e->done; });
}

}  // namespace engine
