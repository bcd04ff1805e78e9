// The host's limit on how fast the positions an owning client reports may
// move.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "game/soldier/MovementCheck.h"

using game::MovementCheck;

// Each case samples a path 91 times, 1/30 s apart, and gives the host's arrival time separately,
// so delivery in bursts is told apart from real speed. In the two-second stall, updates 15 to 74
// all arrive at 2.5 s: 60 updates, about 17 m of running, with no time between them, and all must
// pass.
TEST(MovementCheck, HonestMovementPassesAndTooFastMovementIsRefused) {
  const float g = 9.81f;
  struct Case {
    const char* what;
    std::function<engine::Vec3(float)> at;  // position at time t
    std::function<double(int)> arrives;     // arrival time of update i (sent at i / 30)
    bool allAccepted;
  } cases[] = {
      {"a run with the fastest perk", [](float t) { return engine::Vec3(8.7f * t, 0, 0); },
       [](int i) { return i / 30.0; }, true},
      {"a fall of 45 m", [g](float t) { return engine::Vec3(0, -0.5f * g * t * t, 0); },
       [](int i) { return i / 30.0; }, true},
      {"a jump", [g](float t) { return engine::Vec3(3 * t, 4.3f * t - 0.5f * g * t * t, 0); },
       [](int i) { return i / 30.0; }, true},
      {"a run whose updates arrive ten at a time", [](float t) { return engine::Vec3(0, 0, 8.7f * t); },
       [](int i) { return (i / 10) * 10 / 30.0; }, true},
      {"a run whose updates of two seconds arrive at once after a stall of the host",
       [](float t) { return engine::Vec3(8.7f * t, 0, 0); },
       [](int i) { return i < 15 || i >= 75 ? i / 30.0 : 2.5; }, true},
      {"a fall through a stall of the host", [g](float t) { return engine::Vec3(0, -0.5f * g * t * t, 0); },
       [](int i) { return i < 30 || i >= 60 ? i / 30.0 : 2.0; }, true},
      {"a 50 m teleport", [](float t) { return engine::Vec3(t > 1 ? 50.f : 0.f, 0, 0); },
       [](int i) { return i / 30.0; }, false},
      {"a 50 m teleport after ten silent seconds", [](float t) { return engine::Vec3(t > 1 ? 50.f : 0.f, 0, 0); },
       [](int i) { return i <= 30 ? i / 30.0 : 10 + i / 30.0; }, false},
      {"a run at twice the fastest pace", [](float t) { return engine::Vec3(25 * t, 0, 0); },
       [](int i) { return i / 30.0; }, false},
      {"a flight upwards", [](float t) { return engine::Vec3(0, 20 * t, 0); }, [](int i) { return i / 30.0; },
       false},
      {"a position that is not a number", [](float t) { return engine::Vec3(t > 1 ? NAN : 0.f, 0, 0); },
       [](int i) { return i / 30.0; }, false},
  };
  for (const Case& c : cases) {
    MovementCheck check;
    // The first report of a new check is already 150 m from the world's origin. The honest cases
    // allow no refusal, so a first position has to pass wherever it lies.
    const engine::Vec3 origin{100, 50, 100};
    int refused = 0;
    for (int i = 0; i <= 90; ++i) refused += !check.Accept(origin + c.at(i / 30.f), c.arrives(i));
    // A refusal must last. The teleports and NAN begin at update 31, leaving 60 bad updates; a
    // check that refused the jump once and then took the new place as its anchor would count only
    // 1.
    if (c.allAccepted)
      EXPECT_EQ(refused, 0) << c.what;
    else
      EXPECT_GT(refused, 30) << c.what;
  }
}

TEST(MovementCheck, ARefusalKeepsTheAnchorAndAHostMoveSetsANewOne) {
  MovementCheck check;
  check.Accept({0, 0, 0}, 0);
  EXPECT_FALSE(check.Accept({50, 0, 0}, 0.1));
  EXPECT_EQ(check.lastAccepted(), engine::Vec3(0, 0, 0));
  // Measured from the kept anchor this is 0.3 m in 0.13 s. Had the refused 50 m become the anchor,
  // it would be a jump of 49.7 m back.
  EXPECT_TRUE(check.Accept({0.3f, 0, 0}, 0.13));
  check.Anchor({500, 0, 0}, 3);
  EXPECT_TRUE(check.Accept({500.3f, 0, 0}, 3.03));
}
