#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by its
// world between the per-frame pass and the late pass.
//
//   engine::Routine Blink(...) {
//     co_await engine::WaitSeconds(0.5f);  // first frame whose summed frame
//                                          // time since now reaches 0.5 s
//     co_await engine::NextFrame();
//     co_await engine::WaitUntil([&] { return ready; });
//     co_await OtherRoutine();             // runs it, resumes when it ends
//   }
//
// A routine starts running at once when started and stops at its first wait.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

struct WaitSeconds {
  float seconds;
};
struct NextFrame {};
struct WaitUntil {
  std::function<bool()> condition;
};

class RoutineScheduler;

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  enum class WaitKind : std::uint8_t { None, Seconds, Frame, Condition, Child };

  struct promise_type {
    WaitKind wait = WaitKind::None;
    float seconds = 0;
    float elapsed = 0;
    std::uint64_t waitFrame = 0;  // frame in which the wait began
    std::function<bool()> condition;
    std::uint64_t child = 0;      // id of the routine this one waits for
    RoutineScheduler* scheduler = nullptr;
    std::uint64_t id = 0;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();

    std::suspend_always await_transform(WaitSeconds w);
    std::suspend_always await_transform(NextFrame);
    std::suspend_always await_transform(WaitUntil w);
    std::suspend_always await_transform(Routine child);
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }

  Handle Release() { return std::exchange(h_, {}); }

 private:
  explicit Routine(Handle h) : h_(h) {}
  Handle h_;
};

// Identifies a started routine so that it can be stopped.
struct RoutineId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(RoutineId, RoutineId) = default;
};

}  // namespace engine
