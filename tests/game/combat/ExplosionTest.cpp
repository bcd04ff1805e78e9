// Grenades, flashbangs and shells on a match server: the fall-off, the walls
// that shield, the credit and the hit confirmation, blinding and the stun.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/NetworkManager.h"
#include "engine/physics/BoxCollider.h"
#include "game/bots/BotFactory.h"
#include "game/bots/MultiplayerBot.h"
#include "game/vehicles/TankBullet.h"
#include "game/weapons/Flashbang.h"
#include "game/weapons/Grenade.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::kArena;
using combat::Wall;
using combat::ServerArena;

namespace {

// A thrown object of the named template lying at kArena + offset, primed by
// sender and spawned on every machine.
template <class T>
T& Drop(engine::net::NetworkManager& m, const char* name, MultiplayerSoldier& sender, engine::Vec3 offset) {
  // The result is dereferenced unchecked, so the name must be a registered template that carries a
  // T. Prime comes before Spawn, and its true means dropped without a push: the object stays near
  // where it was put, while the last test passes false to throw one.
  engine::GameObject& o = *m.Instantiate(name, kArena + offset);
  T& t = *o.GetComponent<T>();
  t.Prime(&sender, true);
  m.Spawn(o);
  return t;
}

}  // namespace

// Both shells lose a tenth of their full damage per metre, then stop dead at a radius. The tank
// shell gives 275 * (1 - 3 / 10) = 192.5 at 3 m and 44 at 8.4 m, but 0 at 8.5 m, where the line
// alone would still give 41.25. The plane shell gives 150 * (1 - 2.5 / 10) = 112.5 and is cut off
// by 5 m.
TEST(Explosion, AShellDamagesWithItsFalloffToTheRadiusAndNoFurther) {
  engine::LogCapture log;
  log.Silence();
  struct Case {
    const char* shell;
    float distance, damage;
  } cases[] = {
      {TankBullet::kTankShellTemplate, 0, 275},  {TankBullet::kTankShellTemplate, 3, 192.5f},
      {TankBullet::kTankShellTemplate, 4.25f, 158.125f}, {TankBullet::kTankShellTemplate, 8.4f, 44},
      {TankBullet::kTankShellTemplate, 8.5f, 0}, {TankBullet::kPlaneShellTemplate, 2.5f, 112.5f},
      {TankBullet::kPlaneShellTemplate, 5, 0},
  };
  for (const Case& c : cases) {
    // A new arena for each row keeps one blast's victim and shell out of the next measurement.
    ServerArena arena;
    MultiplayerPlayer& shooter = arena.Soldier("Gunner", 0, {0, 0, -30});
    MultiplayerPlayer& victim = arena.Soldier("Victim", 1, {c.distance, 0, 0});
    // Far above the largest damage of 275, so the victim stays up and the whole loss can be read
    // as a difference.
    victim.health = 1000;
    arena.Step();
    TankBullet* shell = TankBullet::Fire(*arena.world, c.shell, kArena, engine::math::Identity(), &shooter, nullptr);
    ASSERT_NE(shell, nullptr);
    // Set off by hand where it was fired, with no flight in between, so the distance to the
    // victim's feet is exactly the row's.
    shell->Explode();
    EXPECT_NEAR(1000 - victim.health, c.damage, 1e-3) << c.shell << " at " << c.distance << " m";
  }
}

TEST(Explosion, AShellFliesToAWallAndTheWallShieldsTheSoldierBehindIt) {
  engine::LogCapture log;
  log.Silence();
  ServerArena arena;
  MultiplayerPlayer& shooter = arena.Soldier("Gunner", 0, {0, 0, -40});
  MultiplayerPlayer& before = arena.Soldier("Before", 1, {2, 0, 17});
  MultiplayerPlayer& behind = arena.Soldier("Behind", 1, {0, 0, 21});
  before.health = 1000;
  behind.health = 1000;
  // The wall is 0.5 m thick around z = 20, so its near face is at 19.75. Behind stands about 1.6 m
  // from the impact and would lose some 230 if the wall did not shield.
  Wall(*arena.world, kArena + engine::Vec3(0, 2, 20), {10, 4, 0.5f});
  arena.Step();
  // Fired level at chest height from 20 m before the wall.
  TankBullet* shell = TankBullet::Fire(*arena.world, TankBullet::kTankShellTemplate, kArena + engine::Vec3(0, 1, 0),
                                       engine::math::Identity(), &shooter, nullptr);
  ASSERT_NE(shell, nullptr);
  // The handle turns false once the object is destroyed. The raw shell pointer can't tell, so it
  // must not be read after the removal.
  engine::Handle<engine::GameObject> object = &shell->gameObject();
  // 19.75 m to the wall's face at 75 m/s: about 13 frames of 0.02 s.
  int frames = 0;
  // The limit of 40 frames ends the loop even if the shell never hits; the frame count below then
  // fails instead of the test hanging.
  while (!shell->exploded && frames < 40) {
    arena.Step();
    ++frames;
  }
  EXPECT_NEAR(frames, 14, 1);
  EXPECT_LT(before.health, 1000) << "in front of the wall";
  // Compares with the loss at 3 m, 192.5: the soldier is farther from the impact than that, so
  // more than 807.5 must be left.
  EXPECT_GT(before.health, 1000 - 275 * (1 - 3.0 / 10)) << "about 3.6 m from the impact";
  EXPECT_EQ(behind.health, 1000) << "the wall shields";
  // 15 frames of 0.02 s are 0.3 s, enough to pass the 0.2 s the shell stays after its blast.
  arena.Step(15);
  EXPECT_FALSE(object) << "removed 0.2 s after the blast";
}

TEST(Explosion, APlaneShellIsInertForItsFirstMomentAndAShellWithoutItsShooterVanishes) {
  engine::LogCapture log;
  log.Silence();
  ServerArena arena;
  MultiplayerPlayer& pilot = arena.Soldier("Pilot", 0, {0, 0, -40});
  // 2 m to the side of the flight line, so the shell passes and reaches the far wall, yet near
  // enough to that wall to be hurt.
  MultiplayerPlayer& victim = arena.Soldier("Victim", 1, {2, 0, 48});
  victim.health = 1000;
  // A wall 5 m ahead (reached in 0.05 s) and another 50 m ahead.
  Wall(*arena.world, kArena + engine::Vec3(0, 2, 5), {10, 4, 0.5f});
  Wall(*arena.world, kArena + engine::Vec3(0, 2, 50), {10, 4, 0.5f});
  arena.Step();
  TankBullet* shell = TankBullet::Fire(*arena.world, TankBullet::kPlaneShellTemplate, kArena + engine::Vec3(0, 1, 0),
                                       engine::math::Identity(), &pilot, nullptr);
  ASSERT_NE(shell, nullptr);
  // 5 m in 0.05 s is 100 m/s, so after these 0.2 s the shell is some 20 m out: well past the near
  // wall and still short of the far one.
  arena.Step(10);
  EXPECT_FALSE(shell->exploded) << "through the near wall while inert";
  EXPECT_GT(shell->transform().position().z, kArena.z + 5);
  // The far face at 49.75 m is reached after about 25 frames in all. Stopping at 30 leaves the
  // exploded shell still there to be read through its pointer; many more steps would not.
  arena.Step(20);
  EXPECT_TRUE(shell->exploded) << "at the far wall";
  EXPECT_NEAR(1000 - victim.health, 150 * (1 - 2.8 / 10), 5) << "about 2.8 m from the impact";

  // Without its shooter a shell vanishes at its first contact, harming nobody.
  TankBullet* orphan = TankBullet::Fire(*arena.world, TankBullet::kTankShellTemplate,
                                        kArena + engine::Vec3(2, 1, 30), engine::math::Identity(), &pilot, nullptr);
  ASSERT_NE(orphan, nullptr);
  engine::Handle<engine::GameObject> object = &orphan->gameObject();
  // The shooter goes while the shell is in the air. From here on the pilot reference is dead and
  // must not be used.
  arena.world->DestroyImmediate(pilot.gameObject());
  // The first blast has already hurt the victim, so the comparison starts from what is left, not
  // from 1000.
  const double health = victim.health;
  // The shell starts 18 m before the victim and heads straight at it. At 75 m/s it arrives after
  // about 12 frames, so 30 cover the contact and the removal.
  arena.Step(30);
  EXPECT_FALSE(object);
  EXPECT_EQ(victim.health, health);
}

TEST(Explosion, AGrenadeHurtsTeamMatesWithoutCreditAndConfirmsOnlyEnemyHits) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena;
  auto joined = arena.Join({"Alice", "Bob", "Carol"});
  MultiplayerPlayer* alice = arena.ServerCopy(*joined[0]->LocalPlayer());
  MultiplayerPlayer* bob = arena.ServerCopy(*joined[1]->LocalPlayer());
  MultiplayerPlayer* carol = arena.ServerCopy(*joined[2]->LocalPlayer());
  // Teams are set on the server's copies, which decide friend and enemy; the HUD counts further
  // down are read on the client machines.
  alice->team = 0;
  bob->team = 0;
  carol->team = 1;
  ASSERT_TRUE(arena.Place(*joined[0], {0, 0, -20}, 0));
  ASSERT_TRUE(arena.Place(*joined[1], {1, 0, 0}, 0));
  ASSERT_TRUE(arena.Place(*joined[2], {0, 0, 30}, 0));
  auto& manager = *arena.manager;
  // A copy from before the blasts, so that both checks measure only the change.
  const auto score = manager.teamScores;
  std::vector<std::string> messages;
  manager.feedListener = [&](const std::string& m) { messages.push_back(m); };

  // A team mate 1 m from Alice's grenade loses 250 and is down, with no credit.
  Grenade& first = Drop<Grenade>(manager, "Grenade", *alice, {0, 0, 0});
  // The grenade's lifetime rounded up to whole frames, plus 12 frames of slack for the blast and
  // for its news to reach the clients.
  arena.harness.Step(static_cast<int>(std::ceil(first.destroyAfter / arena.harness.dt)) + 12);
  EXPECT_LE(bob->health, 0);
  EXPECT_EQ(bob->deaths, 1);
  ASSERT_FALSE(messages.empty());
  EXPECT_NE(messages.back().find("blew up"), std::string::npos) << messages.back();
  EXPECT_EQ(alice->kills, 0);
  EXPECT_EQ(manager.teamScores, score);
  EXPECT_EQ(joined[0]->hud.hitMarkers, 0) << "only team mates were hurt";

  // An enemy 2 m from the next one: down, credited and confirmed.
  ASSERT_TRUE(arena.Place(*joined[2], {0, 0, 32}, 0));
  // Dropped where Carol stood until the line above moved her 2 m on. Bob and Alice are 30 m and
  // more away, so she is the only one in reach.
  Grenade& second = Drop<Grenade>(manager, "Grenade", *alice, {0, 0, 30});
  arena.harness.Step(static_cast<int>(std::ceil(second.destroyAfter / arena.harness.dt)) + 12);
  EXPECT_LE(carol->health, 0);
  // The count runs over both blasts: 1 here also proves that the team mate's death added nothing
  // later.
  EXPECT_EQ(alice->kills, 1);
  EXPECT_EQ(manager.teamScores[0], score[0] + MultiplayerSoldier::kTeamScorePerKill);
  EXPECT_EQ(joined[0]->hud.hitMarkers, 1);
  EXPECT_EQ(joined[1]->hud.hitMarkers + joined[2]->hud.hitMarkers, 0) << "only the thrower is told";
}

// The victim stands 1 m away, where the grenade of the test above takes 250 from a soldier, so
// full health can only mean that no damage was dealt.
TEST(Explosion, AGrenadeOfAThrowerWhoLeftIsADud) {
  engine::LogCapture log;
  log.Silence();
  ServerArena arena;
  MultiplayerPlayer& thrower = arena.Soldier("Thrower", 0, {0, 0, -20});
  MultiplayerPlayer& victim = arena.Soldier("Victim", 1, {1, 0, 0});
  Grenade& g = Drop<Grenade>(*arena.manager, "Grenade", thrower, {0, 0, 0});
  engine::Handle<engine::GameObject> object = &g.gameObject();
  // The thrower is destroyed after Prime and Spawn, so the grenade is live and loses its sender
  // while the fuse burns.
  arena.world->DestroyImmediate(thrower.gameObject());
  arena.Step(static_cast<int>(std::ceil(g.destroyAfter / arena.harness.dt)) + 12);
  EXPECT_EQ(victim.health, victim.maxHealth);
  EXPECT_FALSE(object) << "still removed on time";
}

TEST(Explosion, AFlashbangBlindsPlayersWhoSeeItAndStunsBots) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena;
  auto joined = arena.Join({"Facing", "Walled", "Away", "Far"});
  // The flashbang lies at kArena + (0, 0, 0); each player stands 5 m from it
  // (the last one 9 m), looking toward it (yaw 0 looks along +Z) or away.
  ASSERT_TRUE(arena.Place(*joined[0], {0, 0, -5}, 0));
  // Yaw 90 looks along +X. From x = -5 that is toward the flashbang, from x = +5 it is away from
  // it. Each player but the first thus fails exactly one condition: sight, direction or distance.
  ASSERT_TRUE(arena.Place(*joined[1], {-5, 0, 0}, 90));
  ASSERT_TRUE(arena.Place(*joined[2], {5, 0, 0}, 90));
  ASSERT_TRUE(arena.Place(*joined[3], {0, 0, 9}, 180));
  engine::World& server = *arena.harness.server().world;
  // Stands halfway between the second player and the flashbang and crosses nobody else's line of
  // sight.
  Wall(server, kArena + engine::Vec3(-2.5f, 2, 0), {0.5f, 4, 4});

  MultiplayerManager& manager = *arena.manager;
  engine::GameObject& botObject = *manager.Instantiate(BotFactory::kBotTemplate);
  manager.Spawn(botObject);
  auto* bot = botObject.GetComponent<MultiplayerBot>();
  // The bot is made by hand here, so it is also entered by hand in the manager's list of bots.
  manager.bots.emplace_back(bot);
  arena.harness.Step(5);  // past its first respawn
  // Moved only after the respawn, which would otherwise place it elsewhere. At 10 m it is beyond
  // the 8 m that limit players, so the stun has to reach farther than the blinding.
  botObject.transform().SetPosition(kArena + engine::Vec3(0, 0, -10));

  Flashbang& f = Drop<Flashbang>(manager, "Flashbang", *arena.ServerCopy(*joined[0]->LocalPlayer()), {0, 0, 0});
  arena.harness.Step(static_cast<int>(std::ceil(f.destroyAfter / arena.harness.dt)) + 12);
  EXPECT_EQ(joined[0]->hud.flashes, 1) << "facing it in the open";
  EXPECT_EQ(joined[1]->hud.flashes, 0) << "behind a wall";
  EXPECT_EQ(joined[2]->hud.flashes, 0) << "looking away";
  EXPECT_EQ(joined[3]->hud.flashes, 0) << "beyond 8 m";
  EXPECT_TRUE(bot->stunned) << "a bot 10 m away";
  // The stun began during the steps above, so 3.5 s and two frames from here are sure to outlast
  // it.
  arena.harness.Step(static_cast<int>(3.5f / arena.harness.dt) + 2);
  EXPECT_FALSE(bot->stunned) << "for 3.5 s";
}

TEST(Explosion, ADroppedGrenadeLiesOnTheGroundWhereItFellAndGoesOff) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(combat::Village());
  auto joined = arena.Join({"Alice"});
  MultiplayerPlayer* alice = arena.ServerCopy(*joined[0]->LocalPlayer());
  engine::World& w = *arena.harness.server().world;
  // Dropped from hand height in the village's open square and in a street.
  for (engine::Vec3 at : {engine::Vec3(2.2f, 1.55f, 10.4f), engine::Vec3(-26.9f, 1.55f, 34.5f)}) {
    // Drop is not used because it adds kArena, and these are places on the village map.
    engine::GameObject& o = *arena.manager->Instantiate("Grenade", at);
    Grenade& g = *o.GetComponent<Grenade>();
    g.Prime(alice, true);
    arena.manager->Spawn(o);
    const float ground = combat::Ground(w, at.x, at.z);
    // Stops five frames before the end of the fuse, while the grenade still exists and its resting
    // place can be read.
    arena.harness.Step(static_cast<int>(g.destroyAfter / arena.harness.dt) - 5);
    const engine::Vec3 rest = g.transform().position();
    EXPECT_NEAR(rest.y, ground, 0.2f) << "on the ground, not through it";
    EXPECT_LT(std::hypot(rest.x - at.x, rest.z - at.z), 1.0f) << "no push";
    arena.harness.Step(20);
    // The log line holds the coordinates cut toward zero, so -26.9 reads -26. It can match the
    // position read earlier only if the grenade had come to rest by then.
    EXPECT_TRUE(log.Contains("a grenade went off at (" + std::to_string(static_cast<int>(rest.x)) + ", " +
                             std::to_string(static_cast<int>(rest.y)) + ", " + std::to_string(static_cast<int>(rest.z)) +
                             ")"));
  }
  // A thrown one flies off fast and still lands on the map, not under it.
  engine::GameObject& o = *arena.manager->Instantiate("Grenade", {0, 1.55f, 0}, engine::math::Euler(0, 30, 0));
  Grenade& thrown = *o.GetComponent<Grenade>();
  // False throws it along its own facing, here turned 30 degrees, instead of letting it fall.
  thrown.Prime(alice, false);
  arena.manager->Spawn(o);
  arena.harness.Step(static_cast<int>(thrown.destroyAfter / arena.harness.dt) - 5);
  const engine::Vec3 rest = thrown.transform().position();
  EXPECT_GT(std::hypot(rest.x, rest.z), 3.0f);
  // Slightly below zero is allowed for uneven ground; a grenade that fell through the map would be
  // far lower.
  EXPECT_GT(rest.y, -0.3f);
}
