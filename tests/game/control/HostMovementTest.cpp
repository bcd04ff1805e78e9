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

// The host's frame stalls for two seconds while the client runs on: the
// updates sent meanwhile (13 m of running) are read in the one frame after
// it, whose clock was cut to 0.1 s. They pass; a 50 m jump after the same
// stall does not.
TEST(HostMovementCheck, MovesQueuedDuringAStalledHostFrameAreNotRefused) {
  engine::LogCapture log;
  log.Silence();
  Rig rig;
  rig.Seconds(1.5f);
  rig.Place({0, 0, -15}, 0);
  rig.Seconds(1.5f);
  game::MultiplayerPlayer* host = rig.Server();
  ASSERT_TRUE(host);
  engine::net::TransformSample sample;
  sample.id = host->netId();
  for (const bool teleport : {false, true}) {
    // Three seconds of running at 30 updates a second, then the stall.
    for (int i = 0; i < 90; ++i) {
      rig.harness.server().world->Step(1.0f / 30);
      sample.position = host->transform().position() + engine::Vec3(6.5f / 30, 0, 0);
      ASSERT_TRUE(host->AcceptOwnerPose(sample));
      host->transform().SetPosition(sample.position);
    }
    rig.harness.server().world->Step(0.1f, 2.0);
    const engine::Vec3 start = host->transform().position();
    bool accepted = true;
    for (int i = 1; i <= 60; ++i) {
      sample.position = start + engine::Vec3(0, 0, teleport ? 50.0f : 6.5f * i / 30.0f);
      accepted = accepted && host->AcceptOwnerPose(sample);
      if (accepted) host->transform().SetPosition(sample.position);
    }
    EXPECT_EQ(accepted, !teleport) << (teleport ? "a 50 m jump" : "13 m of running");
  }
}
