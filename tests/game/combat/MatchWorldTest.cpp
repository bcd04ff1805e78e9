// A match on the real village map over the in-memory network: walls stop
// shots, respawns land on the navigation mesh, throws exist everywhere, and
// changing the map swaps its colliders and navigation. And the registry's
// record of a map with mounted guns and vehicles holds its placements.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/mapworld/MapNavMeshes.h"
#include "engine/nav/NavMesh.h"
#include "game/match/MatchWorld.h"
#include "game/soldier/HeadlessFighter.h"
#include "game/vehicles/HMGProp.h"
#include "game/vehicles/TankProp.h"
#include "game/weapons/Grenade.h"
#include "game/world/GameController.h"
#include "tests/game/combat/CombatFixture.h"
#include "tests/support/TestPaths.h"

using namespace game;
using combat::ClientArena;
using combat::Ground;
using combat::Village;

namespace {

// Puts a client's own soldier on the ground at (x, z), facing yaw, and waits
// until the server's copy stands there too.
bool Stand(ClientArena& arena, matchfixture::Machine& c, float x, float z, float yaw) {
  MultiplayerPlayer* mine = c.LocalPlayer();
  MultiplayerPlayer* copy = arena.ServerCopy(*mine);
  // The server's copy is told about the jump before the client's soldier moves.
  copy->ServerTeleported();  // a staged move
  // The soldier starts 5 cm above the ground height found at (x, z), so the steps below have a
  // short drop to settle.
  mine->transform().SetPosition({x, Ground(*c.world, x, z) + 0.05f, z});
  // Speed left over from earlier movement would carry the body off the chosen spot.
  mine->gameObject().GetComponent<engine::RigidBody>()->SetVelocity(engine::Vec3(0));
  mine->transform().SetEulerAngles({0, yaw, 0});
  arena.harness.Step(30);  // the body settles on the ground
  // Returns false if the copy is still 5 cm or more away when the limit of 200 runs out, which is
  // why callers wrap this in ASSERT_TRUE.
  return arena.harness.RunUntil([&] {
    return engine::math::Distance(copy->transform().position(), mine->transform().position()) < 0.05f;
  }, 200);
}

}  // namespace

// The same shot is fired twice, and between the two only one wall object is switched off. A miss
// followed by a hit therefore puts the difference down to that wall.
TEST(Village, AWallStopsTheShotThatHitsOnceTheWallIsGone) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(Village());
  auto joined = arena.Join({"Alice", "Bob"});
  matchfixture::Machine& a = *joined[0];
  MultiplayerPlayer* alice = a.LocalPlayer();
  MultiplayerPlayer* bobCopy = arena.ServerCopy(*joined[1]->LocalPlayer());
  // Bob stands inside a house, Alice outside facing its east wall.
  ASSERT_TRUE(Stand(arena, *joined[1], 21, -7.5f, 90));
  ASSERT_TRUE(Stand(arena, a, 30, -7.5f, -90));
  MultiplayerPlayer* bobOnAlice = nullptr;
  // Each machine's world has its own object for Bob, so pointers cannot be compared across worlds.
  // The net id is what the copies share.
  for (MultiplayerPlayer* p : a.world->FindComponents<MultiplayerPlayer>())
    if (p->netId() == bobCopy->netId()) bobOnAlice = p;
  ASSERT_NE(bobOnAlice, nullptr);

  // Aims, fires once and reports whether Alice's hit marker count rose. Comparing with the count
  // from just before the shot lets the lambda be used again after an earlier hit.
  auto shoot = [&] {
    // Aims 1.25 m above Bob's position as Alice's own world shows it, since the position itself is
    // at ground level.
    alice->GetAnimator()->cameraHold->transform().LookAt(bobOnAlice->transform().position() +
                                                        engine::Vec3(0, 1.25f, 0));
    arena.harness.Step(10);  // the camera's pitch reaches the server
    const int before = a.hud.hitMarkers;
    alice->ShootBullet(32, true, 1, alice);
    // The marker is the result of a trip to the server and back, so it cannot be read straight
    // after the call.
    arena.harness.Step(10);
    return a.hud.hitMarkers > before;
  };
  EXPECT_FALSE(shoot());
  EXPECT_EQ(bobCopy->health, 100);

  // Only the server's map object is changed. Alice's side stays as it was, so the second result
  // depends on what the server finds in the line of fire.
  engine::GameObject* map = arena.harness.server().registry->map.mapObject.get();
  ASSERT_NE(map, nullptr);
  engine::Transform* wall = map->transform().Find("Geometry/HouseWall12");
  ASSERT_NE(wall, nullptr);
  wall->gameObject().SetActive(false);
  EXPECT_TRUE(shoot());
  // One hit of 32 leaves 68. A lower value would mean that the blocked shot had also done damage.
  EXPECT_EQ(bobCopy->health, 100 - 32);
}

TEST(Village, RespawnsStandOnTheNavigationMesh) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(Village());
  auto joined = arena.Join({"Alice", "Bob"});
  MultiplayerPlayer* bob = joined[1]->LocalPlayer();
  MultiplayerPlayer* copy = arena.ServerCopy(*bob);
  const engine::NavMesh* nav = arena.harness.server().world->Get<engine::NavMesh>();
  ASSERT_NE(nav, nullptr);
  // A single respawn tests a single spot, so several are made to cover more of the places a
  // soldier may be put.
  for (int i = 0; i < 6; ++i) {
    copy->ServerRespawnPlayer();
    // These frames let the body come to rest and the new position reach Bob's client before the
    // two are compared.
    arena.harness.Step(40);
    const engine::Vec3 p = copy->transform().position();
    EXPECT_TRUE(nav->IsOnMesh(p)) << i << ": " << p.x << ", " << p.y << ", " << p.z;
    EXPECT_LT(engine::math::Distance(bob->transform().position(), p), 0.05f) << "the owner stands where the server says";
  }
}

TEST(Village, AThrowMakesAGrenadeOnEveryMachineThatGoesAwayAfterItsFuse) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(Village());
  auto joined = arena.Join({"Alice", "Bob"});
  MultiplayerPlayer* alice = joined[0]->LocalPlayer();
  ASSERT_TRUE(Stand(arena, *joined[0], 0, 10, 0));
  // The server comes first, then Alice and Bob. The indices 0 and 2 used below depend on this
  // order.
  std::vector<engine::World*> machines = {arena.harness.server().world.get(), joined[0]->world.get(),
                                          joined[1]->world.get()};
  auto grenades = [&](engine::World& w) { return w.FindComponents<Grenade>().size(); };

  alice->Grenade(alice);
  // Every machine must hold exactly one grenade in the same frame, so a duplicate made by the
  // thrower's own client would fail here.
  ASSERT_TRUE(arena.harness.RunUntil([&] {
    for (engine::World* w : machines)
      if (grenades(*w) != 1) return false;
    return true;
  }, 60));
  // It flies off the thrower's hand on the server and the clients follow.
  Grenade* onServer = machines[0]->FindComponents<Grenade>()[0];
  // The server's starting point serves for both distance checks. A grenade on Bob's machine that
  // stayed at the hand would fail even if the server's one flew.
  const engine::Vec3 start = onServer->transform().position();
  arena.harness.Step(15);
  EXPECT_GT(engine::math::Distance(onServer->transform().position(), start), 1.0f);
  Grenade* onBob = machines[2]->FindComponents<Grenade>()[0];
  EXPECT_GT(engine::math::Distance(onBob->transform().position(), start), 1.0f);

  // The grenades are destroyed during this wait, so onServer and onBob must not be used after it.
  ASSERT_TRUE(arena.harness.RunUntil([&] {
    for (engine::World* w : machines)
      if (grenades(*w) != 0) return false;
    return true;
  }, 250));
  EXPECT_EQ(log.Count("grenade explosions: not available yet"), 0) << "the match's explosion rules set it off";
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}

TEST(Village, ChangingTheMapSwapsItsCollidersAndNavigation) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(Village());
  matchfixture::Machine& server = arena.harness.server();
  engine::World& w = *server.world;
  engine::PhysicsWorld& physics = *engine::PhysicsWorld::Of(w);
  GameController& gc = *server.registry;
  // True when any collider touches a 5 cm sphere at the point, so the probe has to lie where only
  // the map's own geometry can be.
  auto wallsAt = [&](const engine::Vec3& p) { return !physics.OverlapSphere(p, 0.05f).empty(); };
  const engine::Vec3 villageWall{23.8f, 3, -6};
  ASSERT_TRUE(wallsAt(villageWall));
  // Kept to compare identity, not contents: coming back to the village must give this same mesh
  // object, not an equal new one.
  const engine::NavMesh* villageMesh = w.Get<engine::NavMesh>();
  ASSERT_NE(villageMesh, nullptr);

  // No frame is stepped between this call and the checks, so colliders and navigation must both be
  // swapped by the time ChangeMap returns.
  gc.ChangeMap("warehouse");
  EXPECT_FALSE(wallsAt(villageWall));
  EXPECT_NE(w.Get<engine::NavMesh>(), villageMesh);
  EXPECT_EQ(w.Get<engine::NavMesh>(), server.navMeshes->For("warehouse").get());

  gc.ChangeMap("village");
  EXPECT_TRUE(wallsAt(villageWall));
  EXPECT_EQ(w.Get<engine::NavMesh>(), villageMesh);
}

TEST(MatchWorld, TheMapRecordHoldsItsMountedGunsAndVehiclesAndTheRegistryItsTemplates) {
  engine::LogCapture log;
  log.Silence();
  MatchWorldOptions o;
  o.contentDir = testsupport::ContentDir();
  o.dataDir = testsupport::MakeTempDir("matchworld");
  // The one map loaded here and the mapId set by configure have to name the same map.
  o.onlyMaps = {"desert"};
  o.configure = [](MultiplayerManager& m) { m.mapId = "desert"; };
  std::string error;
  MatchWorld m = MatchWorld::Make(o, &error);
  // When Make fails, the world is empty and the error text explains why, so nothing else of m may
  // be read before this check.
  ASSERT_TRUE(m.world) << error;
  const MapInfo& map = m.registry->map;
  ASSERT_EQ(map.mapId, "desert");
  ASSERT_GE(map.hmgs.size(), 2u);
  for (const auto& h : map.hmgs) {
    // The gun and its equip point are asserted in turn because the distance check reads through
    // both.
    ASSERT_TRUE(h);
    ASSERT_TRUE(h->equipPoint);
    EXPECT_LT(engine::math::Distance(h->equipPoint->transform().position(), h->transform().position()), HMGProp::kReach);
  }
  // Calling front() on an empty list is undefined, so this has to stop the test first.
  ASSERT_FALSE(map.tanks.empty());
  EXPECT_EQ(map.tanks.front()->tankType, 1) << "the first placement is a plane";
  EXPECT_TRUE(m.physics->colliderCount() > 0);

  GameController& gc = *m.registry;
  for (const auto* ref : {&gc.grenadeTemplate, &gc.flashbangTemplate, &gc.grenadeExplosionTemplate,
                          &gc.flashbangExplosionTemplate, &gc.planeExplosionTemplate, &gc.bulletHoleTemplate,
                          &gc.bulletImpactTemplate})
    EXPECT_TRUE(*ref) << ref->name;
  EXPECT_NE(gc.GetGunSpriteFromIdAndSkin("ak47_7"), nullptr);
  EXPECT_TRUE(gc.mainLight);
  EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "no template"));
}

TEST(Village, AHeadlessPlayerWalksAlongNavigationPaths) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(Village());
  matchfixture::Machine& a = *arena.Join({"Alice"})[0];
  const engine::NavMesh* nav = arena.harness.server().world->Get<engine::NavMesh>();
  // Set takes a non-const pointer, hence the cast. The client's world is handed the server's own
  // mesh rather than a copy, so the server's mesh has to stay alive while this world uses it.
  a.world->Set<engine::NavMesh>(const_cast<engine::NavMesh*>(nav));  // as a headless player's world has it
  {
    // The inner block closes the creation scope before the first frame is stepped.
    engine::World::CreationScope scope(*a.world);
    a.world->CreateObject("HeadlessFighter").AddComponent<HeadlessFighter>();
  }
  MultiplayerPlayer* alice = a.LocalPlayer();
  float walked = 0;
  int offMesh = 0;
  engine::Vec3 last = alice->transform().position();
  for (int f = 0; f < 1500; ++f) {
    arena.harness.Step();
    const engine::Vec3 p = alice->transform().position();
    // Adds up the movement of each frame, so a walk that returns to its start still counts in
    // full.
    walked += engine::math::Distance(p, last);
    last = p;
    // Frames off the mesh are counted instead of asserted one by one, so a failure reports a
    // single total.
    if (!nav->IsOnMesh(p, 0.6f)) ++offMesh;
  }
  EXPECT_GT(walked, 40.0f);
  EXPECT_EQ(offMesh, 0) << "a straight line between spawn points crosses houses";
}
