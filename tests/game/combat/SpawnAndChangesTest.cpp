// Spawn point choice against the match's soldiers, the instant respawn, the
// team change and the delayed throws.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "game/weapons/ThrownExplosive.h"
#include "game/world/GameController.h"
#include "game/world/types/Perk.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::kArena;
using combat::ServerArena;

namespace {

// A stand-in throwable that records how and when it was made.
class RecordedExplosive : public engine::Component, public ThrownExplosive {
 public:
  // Only records the call. Nothing here moves or destroys the object, so every one made stays in
  // the world and can be counted later.
  void Prime(MultiplayerSoldier* s, bool drop) override {
    sender = s;
    dontThrow = drop;
    madeAt = world().time().time;
  }
  MultiplayerSoldier* sender = nullptr;
  bool dontThrow = false;
  // World time does not go below zero, so -1 marks an object that was never primed.
  double madeAt = -1;
};

// Each machine builds its own object from the template, so the test registers the same name with
// the server's manager and with the client's.
void RegisterGrenade(MultiplayerManager& m) {
  m.RegisterTemplate("TestGrenade", [](engine::World& w) -> engine::GameObject& {
    engine::GameObject& o = w.CreateObject("TestGrenade");
    o.AddComponent<RecordedExplosive>();
    return o;
  });
}

// Callers rely on creation order: the first entry is the oldest and back() is the newest.
std::vector<RecordedExplosive*> Grenades(engine::World& w) { return w.FindComponents<RecordedExplosive>(); }

}  // namespace

// Two spawn points lie 100 m apart, and only the other soldier's team and dying flag change
// between cases. Whether the far point ever turns up shows if that soldier blocks it.
TEST(Spawning, LivingEnemiesKeepPointsOutOfUseButDyingOnesAndTeamMatesDoNot) {
  ServerArena arena;
  GameController* gc = GameController::instance(*arena.world);
  engine::GameObject& group = arena.world->CreateObject("Spawns");
  engine::GameObject& near = arena.world->CreateObject("Near", &group);
  near.transform().SetPosition(kArena);
  // The scale sets the size of the spawn area: 4 by 2 allows offsets of up to 2 m in x and 1 m in
  // z, the limits checked below.
  near.transform().SetLocalScale({4, 1, 2});
  engine::GameObject& far = arena.world->CreateObject("Far", &group);
  far.transform().SetPosition(kArena + engine::Vec3(100, 0, 0));
  gc->spawnpointParent = &group;
  // The other soldier is 5 m from the far point, inside this distance of 20, and about 100 m from
  // the near one. Only the far point can be blocked.
  gc->map.minimumRespawnDistance = 20;

  MultiplayerPlayer& me = arena.Soldier("Me", 0, {50, 0, 50});
  MultiplayerPlayer& other = arena.Soldier("Other", 1, {100, 0, 5});
  struct Case {
    const char* what;
    int otherTeam;
    bool otherDying;
    bool farUsed;
  } cases[] = {
      {"living enemy beside the far point", 1, false, false},
      {"dying enemy", 1, true, true},
      {"team mate", 0, false, true},
  };
  for (const Case& c : cases) {
    other.team = c.otherTeam;
    other.dying = c.otherDying;
    bool farSeen = false;
    // One draw could miss a usable point by chance, so the far point is looked for over sixty.
    for (int i = 0; i < 60; ++i) {
      const engine::Vec3 p = me.FindSpawnpoint() - kArena;
      // The points are at x = 0 and x = 100 relative to kArena, so 50 tells them apart.
      if (p.x > 50) {
        farSeen = true;
        continue;
      }
      // Within the near point's scaled area, 0.1 m above it.
      EXPECT_LE(std::abs(p.x), 2.0f) << c.what;
      EXPECT_LE(std::abs(p.z), 1.0f) << c.what;
      EXPECT_FLOAT_EQ(p.y, 0.1f) << c.what;
    }
    EXPECT_EQ(farSeen, c.farUsed) << c.what;
  }
}

// The fields are first set to values a respawn must change, and no frame is stepped before the
// checks, so a respawn put off to a later frame would fail.
TEST(Spawning, RespawnWithoutWaitHappensWithinTheCall) {
  ServerArena arena;
  MultiplayerPlayer& p = arena.Soldier("Me", 0, {0, 0, 0});
  p.dying = true;
  p.health = 0;
  p.newClass = 2;
  p.lastDamageTimer = 4;
  p.RespawnPlayer(0);
  EXPECT_FALSE(p.dying);
  EXPECT_EQ(p.health, 100);
  EXPECT_EQ(p.newClass, -1);
  EXPECT_EQ(p.immunityTimer, 3);
  EXPECT_EQ(p.lastDamageTimer, 0);
}

TEST(Changes, TeamChangeInTeamDeathmatchOnly) {
  struct Case {
    int mode;
    bool switches;
  } cases[] = {{0, true}, {1, false}};
  for (const Case& c : cases) {
    engine::LogCapture log;
    log.Silence();
    ClientArena arena(c.mode);
    matchfixture::Machine& a = *arena.Join({"Alice"})[0];
    MultiplayerPlayer* alice = a.LocalPlayer();
    MultiplayerPlayer* copy = arena.ServerCopy(*alice);
    const int before = copy->team;
    // Scores other than zero make the reset visible: a change that goes through clears them, a
    // refused one leaves the 2 kills.
    copy->kills = 2;
    copy->deaths = 1;
    alice->ChangeTeam();
    arena.harness.Step(10);
    EXPECT_EQ(copy->team != before, c.switches) << c.mode;
    EXPECT_EQ(copy->kills, c.switches ? 0 : 2) << c.mode;
    // What follows holds only for a team change that took place.
    if (!c.switches) continue;
    EXPECT_EQ(copy->team, 1);
    EXPECT_EQ(copy->deaths, 0);
    EXPECT_NE(arena.manager->recentMessages.entries().back().find("`changed teams`"), std::string::npos);
    // The client's animator learns of the new team over the network, so this waits instead of
    // checking at once.
    EXPECT_TRUE(arena.harness.RunUntil([&] { return alice->GetAnimator()->team == 1; }, 50));
  }
}

// Two throws are sent close together to show that each command has its own delay, then a suicide
// shows the dropped grenade.
TEST(Changes, ThrowsLeaveHalfASecondAfterEachCommandAndMartyrdomDropsAGrenade) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena;
  RegisterGrenade(*arena.manager);
  // The server picks what to throw by this name, so it must match the registered template.
  GameController::instance(*arena.harness.server().world)->grenadeTemplate.name = "TestGrenade";
  matchfixture::Machine& a = *arena.Join({"Alice"})[0];
  RegisterGrenade(*a.manager);
  MultiplayerPlayer* alice = a.LocalPlayer();
  MultiplayerPlayer* copy = arena.ServerCopy(*alice);
  engine::World& server = *arena.harness.server().world;

  alice->Grenade(alice);
  arena.harness.Step();
  const double first = server.time().time;  // the command arrived in this frame
  arena.harness.Step(10);
  alice->Grenade(alice);
  // Long enough for both half-second delays to run out.
  arena.harness.Step(40);
  std::vector<RecordedExplosive*> made = Grenades(server);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_NEAR(made[0]->madeAt - first, 0.5, 0.03);
  // The second command was sent about ten frames of 0.02 s after the first, so the grenades are
  // also about 0.2 s apart. A delay shared by both throws would not keep that gap.
  EXPECT_NEAR(made[1]->madeAt - made[0]->madeAt, 0.2, 0.03);
  // The sender is the server's own object for Alice, not the client's.
  EXPECT_EQ(made[0]->sender, copy);
  EXPECT_FALSE(made[0]->dontThrow);
  // The grenades exist on the client too.
  EXPECT_TRUE(arena.harness.RunUntil([&] { return Grenades(*a.world).size() == 2; }, 50));

  // A suicide with Martyrdom leaves a live grenade and the "died" message.
  copy->currentPerk = ToInt(Perk::Martyrdom);
  alice->KillPlayer(true, "ak47", 0, 0);
  ASSERT_TRUE(arena.harness.RunUntil([&] { return Grenades(server).size() == 3; }, 50));
  // The newest grenade was dropped, not thrown, which is what the flag passed to Prime records.
  EXPECT_TRUE(Grenades(server).back()->dontThrow);
  EXPECT_NE(arena.manager->recentMessages.entries().back().find("`died`"), std::string::npos);
}
