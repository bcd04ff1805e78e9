/*
 * Implements the parts of a component that need its owner or world: a change of the enabled flag
 * is passed to the world, and timed work goes to the world's routines with this component as
 * owner.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// The parameters are taken by value so that the coroutine keeps them while it waits.
Routine CallAfter(std::function<void()> fn, float delay) {
  co_await WaitSeconds{delay};
  fn();
}

}  // namespace

Transform& Component::transform() const { return owner_->transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before creation and after destruction only the flag changes.
  if (created_ && !destroyed_) owner_->world().ActivityChanged(*owner_);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

RoutineId Component::StartRoutine(Routine routine) {
  if (destroyed_) {
    Log::Warning("routine not started: its component was destroyed");
    return {};
  }
  return world().routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineId id) { world().routines().Stop(id); }
void Component::StopAllRoutines() { world().routines().StopAll(this); }

RoutineId Component::Invoke(std::function<void()> fn, float delay) {
  return StartRoutine(CallAfter(std::move(fn), delay));
}

}  // namespace engine
