// The host refuses positions no soldier could reach and puts the client
// back; honest running, jumping and falling pass.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/control/ControllerFixture.h"

using namespace controltest;
using engine::input::Key;

namespace {

int Refusals(const engine::LogCapture& log) {
  int n = 0;
  for (const engine::LogLine& l : log.lines()) n += l.text.find("refused a position update") != std::string::npos;
  return n;
}

}  // namespace

TEST(HostMovementCheck, ATeleportIsRefusedAndTheClientPutBack) {
  engine::LogCapture log;
  log.Silence();
  Rig rig;
  rig.Seconds(1.5f);  // past the grace of the staged placement
  const engine::Vec3 home = rig.Position();
  rig.me->transform().SetPosition(home + engine::Vec3(50, 0, 0));
  ASSERT_TRUE(rig.RunUntil([&] { return engine::math::Distance(rig.Position(), home) < 1; }, 1));
  rig.Seconds(0.5f);
  EXPECT_LT(engine::math::Distance(rig.Server()->transform().position(), home), 1);
  EXPECT_LT(engine::math::Distance(rig.Position(), home), 1);
  EXPECT_EQ(Refusals(log), 1);  // once per connection
}

TEST(HostMovementCheck, RunningJumpingAndFallingAreNeverRefused) {
  engine::LogCapture log;
  log.Silence();
  Rig rig;
  rig.Seconds(1.5f);
  rig.Place({0, 0, -15}, 0);
  rig.Seconds(1.5f);
  rig.Key(Key::W, true);
  rig.Key(Key::LeftShift, true);
  rig.Seconds(1);
  rig.Tap(Key::Space);
  rig.Seconds(1.5f);
  rig.Key(Key::W, false);
  rig.Key(Key::LeftShift, false);
  // Off the edge of the floor and down 40 m onto a lower one.
  rig.MakeBox("Below", kFloor + engine::Vec3(0, -40.5f, 40), {20, 1, 20}, "");
  rig.Place({0, 0, 19}, 0);
  rig.Seconds(1.5f);
  rig.Key(Key::W, true);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Position().y < kFloor.y - 39; }, 6));
  rig.Seconds(0.5f);
  EXPECT_EQ(Refusals(log), 0);
  EXPECT_LT(engine::math::Distance(rig.Server()->transform().position(), rig.Position()), 1);
}
