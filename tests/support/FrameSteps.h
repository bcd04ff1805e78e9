#pragma once
// Seconds and RunUntil for a fixture that steps its worlds a frame at a time:
// the fixture (Derived) gives Step(int frames) and a `harness` with its `dt`.
#include <functional>

namespace testsupport {

template <class Derived>
struct FrameSteps {
  void Seconds(float s) { self().Step(static_cast<int>(s / self().harness.dt + 0.5f)); }
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds / self().harness.dt); ++f) {
      if (done()) return true;
      self().Step(1);
    }
    return done();
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

}  // namespace testsupport
