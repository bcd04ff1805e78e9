/*
 * Records each wait of a coroutine as plain data on its promise, which RoutineScheduler copies
 * into its own entry once the coroutine has suspended.
 */
#include "engine/core/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {

// Swallowing the exception lets the coroutine reach its final suspend point, so the scheduler
// finishes it as usual and a waiting parent continues.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    Log::Error("routine ended by an unknown exception");
  }
  wait = WaitKind::None;
}

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
  wait = WaitKind::Seconds;
  seconds = w.seconds;
  elapsed = 0;
  waitFrame = scheduler ? scheduler->currentFrame() : 0;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(NextFrame) {
  wait = WaitKind::Frame;
  waitFrame = scheduler ? scheduler->currentFrame() : 0;
  return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
  wait = WaitKind::Condition;
  condition = std::move(w.condition);
  waitFrame = scheduler ? scheduler->currentFrame() : 0;
  return {};
}

// StartChild only registers the child under this routine's id. An empty Routine yields 0, an id no
// entry has, so the parent carries on at once.
std::suspend_always Routine::promise_type::await_transform(Routine childRoutine) {
  wait = WaitKind::Child;
  child = scheduler ? scheduler->StartChild(std::move(childRoutine), id) : 0;
  return {};
}

}  // namespace engine
