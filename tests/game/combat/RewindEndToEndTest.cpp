// Lag compensation end to end: 150 ms of two-way delay between the server
// and its clients; a client fires at where a moving enemy is on its screen.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::kArena;

namespace {

MultiplayerPlayer* CopyOn(matchfixture::Machine& m, const MultiplayerPlayer& of) {
  for (MultiplayerPlayer* p : m.world->FindComponents<MultiplayerPlayer>())
    if (p->netId() == of.netId()) return p;
  return nullptr;
}

}  // namespace

TEST(RewindEndToEnd, HitOnWhereTheShooterSawTheTargetThatAShotWithoutRewindMisses) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(0, 0.075);
  auto joined = arena.Join({"Alice", "Bob"});
  matchfixture::Machine& a = *joined[0];
  matchfixture::Machine& b = *joined[1];
  MultiplayerPlayer* alice = a.LocalPlayer();
  MultiplayerPlayer* bob = b.LocalPlayer();
  MultiplayerPlayer* aliceCopy = arena.ServerCopy(*alice);
  MultiplayerPlayer* bobCopy = arena.ServerCopy(*bob);
  ASSERT_TRUE(arena.Place(a, {0, 0, 0}, 0));
  ASSERT_TRUE(arena.Place(b, {-3, 0, 10}, 0));
  // Alice aims at a fixed point of Bob's path, chest high.
  alice->GetAnimator()->cameraHold->transform().LookAt(kArena + engine::Vec3(0, 1.25f, 10));
  ASSERT_TRUE(arena.harness.RunUntil([&] { return std::abs(a.manager->rtt() - 0.15) < 0.03; }, 500));
  arena.harness.Step(20);

  MultiplayerPlayer* bobOnAlicesScreen = CopyOn(a, *bob);
  ASSERT_NE(bobOnAlicesScreen, nullptr);
  const float speed = 3.5f;  // m/s across Alice's line of fire
  const float dt = arena.harness.dt;
  bool fired = false;
  float trueXAtHit = 0;
  for (int frame = 0; frame < 300 && bobCopy->health >= 100; ++frame) {
    bob->transform().SetPosition(bob->transform().position() + engine::Vec3(speed * dt, 0, 0));
    arena.harness.Step();
    if (!fired && bobOnAlicesScreen->transform().position().x >= kArena.x) {
      alice->ShootBullet(32, true, 1, alice);
      fired = true;
    }
    if (bobCopy->health < 100) trueXAtHit = bobCopy->transform().position().x - kArena.x;
  }
  ASSERT_TRUE(fired);
  EXPECT_EQ(bobCopy->health, 100 - 32) << "the host rewound Bob to where Alice saw him";
  ASSERT_TRUE(arena.harness.RunUntil([&] { return a.hud.hitMarkers == 1; }, 50));

  // Bob's true position was well past every hit zone of his on the ray, and
  // the same shot without the rewind misses him there.
  EXPECT_GT(trueXAtHit, 0.45f);
  bobCopy->transform().SetPosition(kArena + engine::Vec3(trueXAtHit, 0, 10));
  EXPECT_FALSE(aliceCopy->ServerShootBullet(32, 0, true, 1, aliceCopy, 1, 0, false));
  EXPECT_EQ(bobCopy->health, 100 - 32);
}
