// Combat end to end between client worlds and a dedicated server: the
// host's checks of client shots, death and the timed respawn with the last
// chosen class, and the boards as clients receive them.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::kArena;

namespace {

std::string Colour(const std::string& text, const std::string& hex) {
  return "<color=#" + hex + ">" + text + "</color>";
}

struct MatchFlow : ::testing::Test {
  MatchFlow() { log.Silence(getenv("COMBAT_LOG") == nullptr); }
  engine::LogCapture log;
};

}  // namespace

TEST_F(MatchFlow, ClientShotsAreCheckedAgainstTheGunInHandAndTheShootersLife) {
  ClientArena arena;
  auto joined = arena.Join({"Alice", "Bob"});
  matchfixture::Machine& a = *joined[0];
  matchfixture::Machine& b = *joined[1];
  ASSERT_TRUE(arena.Place(a, {0, 0, 0}, 0));
  ASSERT_TRUE(arena.Place(b, {0, 0, 10}, 180));
  MultiplayerPlayer* alice = a.LocalPlayer();
  MultiplayerPlayer* aliceCopy = arena.ServerCopy(*alice);
  MultiplayerPlayer* bobCopy = arena.ServerCopy(*b.LocalPlayer());
  alice->GetAnimator()->cameraHold->transform().LookAt(kArena + engine::Vec3(0, 1.25f, 10));
  arena.harness.Step(10);
  bobCopy->health = 1000;

  // Damage and pellets beyond the ak47's are cut to one bullet of 32.
  alice->ShootBullet(1e9f, true, 100, alice);
  ASSERT_TRUE(arena.harness.RunUntil([&] { return a.hud.hitMarkers == 1; }, 100));
  EXPECT_EQ(bobCopy->health, 968);

  // Ten shots at once: the burst allowance passes four, the rest are faster
  // than the gun fires.
  arena.harness.Step(50);
  for (int i = 0; i < 10; ++i) alice->ShootBullet(32, true, 1, alice);
  arena.harness.Step(20);
  EXPECT_EQ(bobCopy->health, 968 - 4 * 32);
  EXPECT_EQ(a.hud.hitMarkers, 5);

  // The gun in hand is the one the host holds now, at every shot: a gun the
  // catalog lacks fires nothing, and the ak47 back in hand fires again.
  arena.harness.Step(50);
  aliceCopy->currentGunId = "no such gun";
  alice->ShootBullet(32, true, 1, alice);
  arena.harness.Step(20);
  EXPECT_EQ(bobCopy->health, 968 - 4 * 32);
  aliceCopy->currentGunId = "ak47";
  alice->ShootBullet(1e9f, true, 1, alice);
  arena.harness.Step(20);
  EXPECT_EQ(bobCopy->health, 968 - 5 * 32);
  EXPECT_EQ(a.hud.hitMarkers, 6);

  // A soldier that is down fires no more, before its client reports it.
  arena.harness.Step(50);
  aliceCopy->health = -5;
  alice->ShootBullet(32, true, 1, alice);
  alice->Melee(alice);
  alice->Grenade(alice);
  arena.harness.Step(3);
  EXPECT_EQ(bobCopy->health, 968 - 5 * 32);
  EXPECT_EQ(a.hud.hitMarkers, 6);
}

TEST_F(MatchFlow, DeathRespawnsAfterFiveSecondsWithTheLastClassChosen) {
  ClientArena arena;
  matchfixture::Machine& a = *arena.Join({"Alice"})[0];
  const char* primaries[] = {"ak47", "m4a1", "svd", "mp7"};
  for (int n = 1; n < 4; ++n) {
    const std::string c = std::to_string(n);
    a.prefs->SetString("gun1class" + c, primaries[n]);
    a.prefs->SetInt("attachment1class" + c, 0);
    a.prefs->SetInt("skin1class" + c, 0);
    a.prefs->SetString("gun2class" + c, "m1911");
    a.prefs->SetInt("perkclass" + c, n);
  }
  MultiplayerPlayer* alice = a.LocalPlayer();
  MultiplayerPlayer* copy = arena.ServerCopy(*alice);
  // The first choice applies at once, later ones wait for the next spawn.
  alice->ChooseClass(1);
  ASSERT_TRUE(arena.harness.RunUntil([&] { return copy->currentGunId.get() == "m4a1"; }, 100));
  EXPECT_EQ(copy->currentPerk, 1);
  alice->ChooseClass(2);
  alice->ChooseClass(3);
  ASSERT_TRUE(arena.harness.RunUntil([&] { return copy->newClass == 3; }, 100));
  EXPECT_EQ(copy->newGun.get(), "mp7");
  EXPECT_EQ(copy->currentGunId.get(), "m4a1");

  // Downed by its own grenade: its client reports the death.
  ASSERT_TRUE(copy->LoseHealth(copy, 150, true, false));
  ASSERT_TRUE(arena.harness.RunUntil([&] { return copy->dying.get(); }, 100));
  const double diedAt = arena.harness.server().world->time().time;
  EXPECT_EQ(copy->health, 0);
  EXPECT_EQ(copy->deaths, 1);
  ASSERT_TRUE(arena.harness.RunUntil([&] { return alice->GetAnimator()->isDead; }, 100));

  ASSERT_TRUE(arena.harness.RunUntil([&] { return !copy->dying.get(); }, 400));
  EXPECT_NEAR(arena.harness.server().world->time().time - diedAt, 5.0, 0.05);
  EXPECT_EQ(copy->health, 100);
  EXPECT_EQ(copy->newClass, -1);
  EXPECT_NEAR(copy->immunityTimer, 3, 0.05);
  ASSERT_TRUE(arena.harness.RunUntil([&] { return copy->primaryGun.get() == "mp7"; }, 100));
  EXPECT_EQ(copy->currentGunId.get(), "mp7");
  EXPECT_EQ(copy->currentPerk, 3);
  EXPECT_EQ(alice->GetAnimator()->gunClass, 3);
  ASSERT_TRUE(arena.harness.RunUntil([&] { return !alice->GetAnimator()->isDead; }, 100));
}

TEST_F(MatchFlow, BoardsReachTheClientsWordForWord) {
  struct Case {
    int mode;
    std::vector<std::string> boards;
  } cases[] = {
      // Alice (team 0) downs Bob (team 1); each client shows the team
      // marker in its own language (the machines' console English).
      {0,
       {Colour("Team 1", "004BFF") + Colour(": 10\n\n", "FFFFFF") + Colour("Alice: ", "004BFF") + "10\n",
        Colour("Team 2", "FF0000") + Colour(": 0\n\n", "FFFFFF") + Colour("Bob: ", "FF0000") + "0\n"}},
      // Free-for-all with offset 3: Alice is team 3, Bob team 4; the killer leads.
      {1, {Colour("Bob: ", "000000") + "10\n" + Colour("Alice: ", "B2723C") + "0\n"}},
  };
  for (const Case& c : cases) {
    ClientArena arena(c.mode);
    arena.manager->ffaPlayerOffset = 3;
    auto joined = arena.Join({"Alice", "Bob"});
    matchfixture::Machine& a = *joined[0];
    matchfixture::Machine& b = *joined[1];
    MultiplayerPlayer* alice = arena.ServerCopy(*a.LocalPlayer());
    MultiplayerPlayer* bob = arena.ServerCopy(*b.LocalPlayer());
    if (c.mode == 0)
      ASSERT_TRUE(bob->LoseHealth(alice, 200, false, false));
    else
      ASSERT_TRUE(alice->LoseHealth(bob, 200, false, false));
    for (matchfixture::Machine* m : {&a, &b})
      EXPECT_TRUE(arena.harness.RunUntil([&] { return !m->hud.boards.empty() && m->hud.boards.back() == c.boards; },
                                         100))
          << "mode " << c.mode << ": " << (m->hud.boards.empty() ? "" : m->hud.boards.back().front());
  }
}

TEST_F(MatchFlow, KillsTurnIntoExperienceOnTheOwningClient) {
  struct Case {
    int mode, xp;
  } cases[] = {{0, 10}, {2, 2}};  // a remote client's kills count five times, but not in survival
  for (const Case& c : cases) {
    ClientArena arena(c.mode);
    matchfixture::Machine& a = *arena.Join({"Alice"})[0];
    ASSERT_TRUE(arena.harness.RunUntil([&] { return a.manager->gameMode == c.mode; }, 100));
    MultiplayerPlayer* copy = arena.ServerCopy(*a.LocalPlayer());
    copy->kills = copy->kills + 2;
    ASSERT_TRUE(arena.harness.RunUntil([&] { return a.LocalPlayer()->deltaKills == copy->kills; }, 100));
    EXPECT_EQ(a.LocalPlayer()->xpEarnedThisGame, c.xp) << c.mode;
    EXPECT_EQ(a.prefs->GetInt("xp"), c.xp) << c.mode;
  }
}
