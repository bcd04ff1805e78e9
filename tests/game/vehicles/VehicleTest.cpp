// Tanks and the plane on a dedicated server: the tracks on slopes and
// walls, the plane's stall, seats, damage through the vehicle, destruction
// with the occupant's death, and the reset.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicles/TankBullet.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankProp.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::kArena;
using combat::ServerArena;
using engine::Vec3;

namespace {

constexpr int kTank = 0, kPlane = 1;

// A dedicated server with an empty physics world far from every map.
struct Garage {
  engine::LogCapture log;
  ServerArena arena;

  Garage() { log.Silence(); }

  // A vehicle spawned at kArena + offset, facing +Z.
  TankController& Vehicle(int type, Vec3 offset = Vec3(0)) {
    const std::string name = arena.manager->vehicleTemplates.at(static_cast<size_t>(type));
    engine::GameObject& o = *arena.manager->Instantiate(name, kArena + offset);
    arena.manager->Spawn(o);
    arena.Step();
    return *o.GetComponent<TankController>();
  }
  // A static box of the map: size, centre relative to kArena, pitch in degrees.
  void Box(Vec3 size, Vec3 center, float pitch = 0) {
    engine::World& w = *arena.world;
    engine::World::CreationScope scope(w);
    engine::GameObject& o = w.CreateObject("Ground");
    o.transform().SetPosition(kArena + center);
    o.transform().SetEulerAngles({pitch, 0, 0});
    o.AddComponent<engine::BoxCollider>().size = size;
  }
  void Floor() { Box({200, 1, 200}, {0, -0.5f, 0}); }
};

struct Vehicles : ::testing::Test, Garage {};

}  // namespace

TEST_F(Vehicles, TracksClimbAGentleHillButNotASteepSlopeOrAWall) {
  // A slope rising from 10 m ahead (angle in degrees; 90 is a 3 m wall).
  struct Case {
    float angle;
    bool climbs;
  } cases[] = {{15, true}, {30, true}, {60, false}, {90, false}};
  for (const Case& c : cases) {
    Garage fresh;
    fresh.Floor();
    if (c.angle < 90) {
      const float a = c.angle * engine::math::kDeg2Rad;
      fresh.Box({12, 0.5f, 40}, {0, 20 * std::sin(a) - 0.25f * std::cos(a), 10 + 20 * std::cos(a) + 0.25f * std::sin(a)},
                -c.angle);
    } else {
      fresh.Box({12, 3, 1}, {0, 1.5f, 10.5f});
    }
    TankController& tank = fresh.Vehicle(kTank);
    float steepest = 0;
    for (int i = 0; i < 300; ++i) {  // 6 s at full forward: 42 m on the flat
      tank.MoveTank(1, 0);
      fresh.arena.Step();
      steepest = std::max(steepest, engine::math::Angle(tank.transform().up(), engine::math::kUp));
    }
    const Vec3 p = tank.transform().position() - kArena;
    if (c.climbs) {
      EXPECT_GT(p.y, 4) << c.angle;
      EXPECT_NEAR(steepest, c.angle, 3) << "the hull lies on the slope, no more";
    } else {
      EXPECT_LT(p.y, 0.6f) << c.angle;
      EXPECT_LT(p.z, 10.5f) << c.angle;
      EXPECT_LT(steepest, 15) << "it does not tip over";
    }
  }
}

TEST_F(Vehicles, ThePlaneKeepsItsSpeedAndSinksWhenSlow) {
  TankController& plane = Vehicle(kPlane, {0, 50, 0});
  struct Case {
    float planeSpeed, sink;
  } cases[] = {{20, 6}, {49, 0.2f}, {50, 0}, {120, 0}};
  for (const Case& c : cases) {
    plane.planeSpeed = c.planeSpeed;
    plane.MoveTank(0, 0);
    const Vec3 v = plane.body()->velocity();
    EXPECT_NEAR(v.y, -c.sink, 1e-3) << c.planeSpeed;
    EXPECT_NEAR(v.z, c.planeSpeed * 0.3f, 1e-3) << c.planeSpeed;
  }
  // Full throttle for 12 s: 20 a second up to 200, 60 m/s; it flies level.
  const float startY = plane.transform().position().y;
  for (int i = 0; i < 600; ++i) {
    plane.MoveTank(1, 0);
    arena.Step();
  }
  EXPECT_FLOAT_EQ(plane.planeSpeed, 200);
  EXPECT_NEAR(engine::math::Magnitude(plane.body()->velocity()), 60, 0.01f);
  EXPECT_NEAR(plane.transform().position().y, startY, 0.01f);
  // Throttle off: it keeps its speed; slow again, it loses height.
  plane.MoveTank(0, 0);
  arena.Step(50);
  EXPECT_NEAR(engine::math::Magnitude(plane.body()->velocity()), 60, 0.01f);
  plane.planeSpeed = 10;
  const float before = plane.transform().position().y;
  for (int i = 0; i < 50; ++i) {
    plane.MoveTank(0, 0);
    arena.Step();
  }
  EXPECT_LT(plane.transform().position().y, before - 5);
}

TEST_F(Vehicles, ThePlaneBanksIntoATurnAndLevelsOut) {
  TankController& plane = Vehicle(kPlane, {0, 50, 0});
  plane.planeSpeed = 150;
  for (int i = 0; i < 100; ++i) {
    plane.RotateTurret(10, 0);
    arena.Step();
  }
  EXPECT_GT(plane.transform().eulerAngles().y, 30) << "turned right";
  EXPECT_NEAR(plane.bankRotation, -plane.tankSetUp.bankAngle, 0.01f) << "right wing down";
  for (int i = 0; i < 100; ++i) {
    plane.RotateTurret(0, 0);
    arena.Step();
  }
  EXPECT_NEAR(plane.bankRotation, 0, 0.01f);
}

TEST_F(Vehicles, OneOccupantAtATime) {
  MultiplayerPlayer& alice = arena.Soldier("Alice", 0, {3, 0, 0});
  MultiplayerPlayer& bob = arena.Soldier("Bob", 1, {-3, 0, 0});
  TankController& tank = Vehicle(kTank);
  log.Clear();
  tank.ServerGetInTank(&alice);
  tank.ServerGetInTank(&bob);
  EXPECT_EQ(tank.Occupant(), &alice);
  EXPECT_TRUE(alice.inTank);
  EXPECT_EQ(alice.currentTank.get(), &tank);
  EXPECT_FALSE(bob.inTank);
  EXPECT_TRUE(log.Contains("attempted get in, occupant: "));
  EXPECT_TRUE(log.Contains("attempted get in, occupant: Alice"));

  tank.ServerGetOutOfTank();
  EXPECT_FALSE(alice.inTank);
  EXPECT_EQ(alice.currentTank.get(), nullptr);
  EXPECT_FALSE(tank.IsOccupied());
  tank.ServerGetOutOfTank();  // empty: nothing
  tank.ServerGetInTank(&bob);
  EXPECT_EQ(tank.Occupant(), &bob);
  // An occupant that goes away without leaving frees the seat.
  arena.world->Destroy(bob.gameObject());
  arena.Step(2);
  EXPECT_FALSE(tank.IsOccupied());
  EXPECT_EQ(tank.occupant.netId(), engine::net::kNoNetId);
  tank.ServerGetInTank(&alice);
  EXPECT_EQ(tank.Occupant(), &alice);
}

TEST_F(Vehicles, ASoldierInsideIsHurtOnlyThroughItsVehicle) {
  MultiplayerPlayer& shooter = arena.Soldier("Alice", 0, {-10, 0, 0}, 90);
  for (int type : {kTank, kPlane}) {
    MultiplayerPlayer& driver = arena.Soldier("Bob", 1, {0, 0, 0});
    TankController& v = Vehicle(type, {0, 0, type * 20.0f});
    shooter.transform().SetPosition(kArena + Vec3(-10, 0, type * 20.0f));
    v.ServerGetInTank(&driver);
    driver.transform().SetPosition(v.playerSlot->transform().position());
    arena.Step(2);
    const float factor = type == kPlane ? 1.0f : 0.5f;
    // A hit on the hull: the bullet's damage times the vehicle's factor.
    ServerArena::AimAt(shooter, v.transform().position() + Vec3(0, 1.0f, 0));
    EXPECT_TRUE(shooter.ServerShootBullet(60, 0, true, 1, &shooter, 1, 0, false));
    EXPECT_FLOAT_EQ(v.health, v.tankSetUp.maxHealth - 60 * factor);
    // A hit on the occupant's head above the hull: the vehicle takes it.
    const float before = v.health;
    ServerArena::AimAt(shooter, ServerArena::Part(driver, "Model/Stomach/HeadHitbox"));
    EXPECT_TRUE(shooter.ServerShootBullet(60, 0, true, 1, &shooter, 1, 0, false));
    EXPECT_DOUBLE_EQ(driver.health, driver.maxHealth);
    EXPECT_LT(v.health, before);
    // A shell bursting beside it: the vehicle takes the blast (its own wings
    // do not shield it), the occupant nothing.
    v.health = 5000;  // survives the blast, which would otherwise end the occupant with it
    const float beforeBlast = v.health;
    TankBullet* shell = TankBullet::Fire(*arena.world, TankBullet::kTankShellTemplate,
                                         v.transform().position() + Vec3(2, 0.5f, 0), engine::math::Identity(),
                                         &shooter, nullptr);
    ASSERT_NE(shell, nullptr);
    shell->Explode();
    EXPECT_LT(v.health, beforeBlast) << "the blast missed vehicle " << type;
    EXPECT_DOUBLE_EQ(driver.health, driver.maxHealth);
  }
}

TEST_F(Vehicles, ADestroyedVehicleKillsItsOccupantAndIsResetAtItsStart) {
  MultiplayerPlayer& alice = arena.Soldier("Alice", 0, {-10, 0, 0});
  MultiplayerPlayer& bob = arena.Soldier("Bob", 1, {3, 0, 0});
  Floor();
  TankController& tank = Vehicle(kTank);
  const Vec3 start = tank.transform().position();
  tank.ServerGetInTank(&bob);
  for (int i = 0; i < 150; ++i) {  // 21 m away from its start
    tank.MoveTank(1, 0);
    arena.Step();
  }
  tank.TakeDamage(999, &alice);
  EXPECT_FALSE(tank.tankDead);
  tank.TakeDamage(1, &alice);
  EXPECT_TRUE(tank.tankDead);
  EXPECT_LE(bob.health, 0);
  EXPECT_FALSE(bob.inTank);
  EXPECT_FALSE(tank.IsOccupied());
  EXPECT_EQ(alice.kills, 1);
  tank.ServerGetInTank(&alice);  // wrecked: nobody gets in
  EXPECT_FALSE(tank.IsOccupied());
  arena.Step(11);  // 0.2 s later it stands at its start, whole
  EXPECT_FALSE(tank.tankDead);
  EXPECT_FLOAT_EQ(tank.health, tank.tankSetUp.maxHealth);
  EXPECT_LT(engine::math::Distance(tank.transform().position(), start), 0.05f);

  // A plane flying into a wall fast enough crashes and kills its pilot,
  // who is credited with the death; slow, it only stops.
  Box({40, 40, 1}, {0, 20, 60});
  for (float speed : {40.0f, 150.0f}) {
    MultiplayerPlayer& pilot = arena.Soldier("Carl", 0, {0, 0, 0});
    TankController& plane = Vehicle(kPlane, {0, 10, 40});
    plane.ServerGetInTank(&pilot);
    plane.planeSpeed = speed;
    for (int i = 0; i < 150 && !plane.tankDead; ++i) {
      plane.MoveTank(speed > 50 ? 1 : 0, 0);
      plane.planeSpeed = std::min(plane.planeSpeed, speed);
      arena.Step();
    }
    EXPECT_EQ(plane.tankDead || plane.health < plane.tankSetUp.maxHealth, speed > 50) << speed;
    EXPECT_EQ(pilot.health <= 0, speed > 50) << speed;
    arena.world->Destroy(plane.gameObject());
    arena.Step();
  }
}

TEST_F(Vehicles, EachNewGamePutsFreshVehiclesAtTheMapsPlacements) {
  GameController& gc = *arena.harness.server().registry;
  engine::GameObject* marker;
  {
    engine::World::CreationScope scope(*arena.world);
    marker = &arena.world->CreateObject("Tank0");
    marker->transform().SetPosition(kArena + Vec3(5, 0, 5));
    gc.map.tanks.emplace_back(&marker->AddComponent<TankProp>());
  }
  arena.manager->AddTanks();
  ASSERT_EQ(arena.manager->tanks.size(), 1u);
  TankController* first = arena.manager->tanks[0].get();
  arena.Step();
  first->transform().SetPosition(kArena + Vec3(50, 0, 50));
  arena.manager->AddTanks();
  arena.Step();
  EXPECT_EQ(arena.manager->tanks.size(), 1u);
  EXPECT_EQ(arena.world->FindComponents<TankController>().size(), 1u) << "the old one is gone";
  EXPECT_LT(engine::math::Distance(arena.manager->tanks[0]->transform().position(), kArena + Vec3(5, 0, 5)), 0.01f);
}
