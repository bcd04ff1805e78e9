// Bots and vehicles on the real village map: a bot walks to a free tank,
// boards it and drives it after its path finder.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "game/bots/MultiplayerBot.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankProp.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::Ground;
using engine::Vec3;

TEST(BotVehicles, ABotBoardsAFreeTankAndDrivesIt) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(combat::Village());
  engine::World& w = *arena.harness.server().world;
  MultiplayerManager& m = *arena.manager;
  // A tank on the open ground south of the houses.
  const Vec3 parked{0, Ground(w, 0, -40), -40};
  {
    engine::World::CreationScope scope(w);
    engine::GameObject& marker = w.CreateObject("Tank0");
    marker.transform().SetPosition(parked);
    arena.harness.server().registry->map.tanks.emplace_back(&marker.AddComponent<TankProp>());
  }
  m.AddTanks();
  m.blueBotCount = 1;
  m.redBotCount = 1;
  m.AddBots();
  auto* driver = dynamic_cast<MultiplayerBot*>(m.bots.at(0).get());
  auto* enemy = dynamic_cast<MultiplayerBot*>(m.bots.at(1).get());
  ASSERT_TRUE(arena.harness.RunUntil([&] { return driver->AIStarted && driver->navigator->enabled(); }, 300));
  // The enemy stands still across the village, out of sight of the tank.
  enemy->stunned = true;
  enemy->navigator->Warp({44, 0, 40});
  // Put it 30 m from the tank, wanting somewhere to go.
  driver->navigator->Warp({0, 0, -10});
  driver->needNewPath = true;
  TankController* tank = m.tanks.at(0).get();
  ASSERT_TRUE(arena.harness.RunUntil([&] { return driver->inTank.get(); }, 1500)) << "it never boarded";
  EXPECT_EQ(tank->Occupant(), driver);
  EXPECT_EQ(driver->currentTank.get(), tank);
  ASSERT_NE(tank->tankPathfinder.get(), nullptr);

  // It drives off after an enemy, seated in the tank.
  arena.harness.Step(400);
  EXPECT_GT(engine::math::Distance(tank->transform().position(), parked), 3);
  EXPECT_LT(engine::math::Distance(driver->transform().position(), tank->playerSlot->transform().position()), 0.1f);
  EXPECT_TRUE(driver->inTank);
  EXPECT_FALSE(driver->navigator->enabled()) << "a driver does not walk";
}

TEST(BotVehicles, APilotClimbsWhenLowWithoutFiringAndAStrayPlaneBlowsUpOnItsPilot) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena(combat::Village());
  engine::World& w = *arena.harness.server().world;
  MultiplayerManager& m = *arena.manager;
  {
    engine::World::CreationScope scope(w);
    engine::GameObject& marker = w.CreateObject("Plane0");
    marker.transform().SetPosition({0, Ground(w, 0, -40) + 30, -40});
    auto& prop = marker.AddComponent<TankProp>();
    prop.tankType = 1;
    arena.harness.server().registry->map.tanks.emplace_back(&prop);
  }
  m.AddTanks();
  m.blueBotCount = 1;
  m.redBotCount = 1;
  m.AddBots();
  auto* pilot = dynamic_cast<MultiplayerBot*>(m.bots.at(0).get());
  ASSERT_TRUE(arena.harness.RunUntil([&] { return pilot->AIStarted; }, 300));
  TankController* plane = m.tanks.at(0).get();
  plane->ServerGetInTank(pilot);
  plane->planeSpeed = 150;
  const float startY = plane->transform().position().y;
  arena.harness.Step(60);
  EXPECT_TRUE(pilot->climbAltitude);
  EXPECT_GT(plane->transform().position().y, startY + 10) << "it pulls up";
  EXPECT_FALSE(log.Contains("tank shells: not available yet")) << "no shot while climbing";

  // Beyond 500 m of the map's centre it blows up, its pilot credited.
  plane->transform().SetPosition({520, 100, 0});
  arena.harness.Step(2);
  EXPECT_LE(pilot->health, 0);
  EXPECT_FALSE(pilot->inTank);
  EXPECT_TRUE(plane->tankDead);
}

TEST(BotVehicles, ATankDriverWithinReachOfItsTargetHoldsStillAimsAndFires) {
  {
    const float range = 18;  // metres between the tank and its target
    engine::LogCapture log;
    log.Silence();
    ClientArena arena(combat::Village());
    engine::World& w = *arena.harness.server().world;
    MultiplayerManager& m = *arena.manager;
    {
      engine::World::CreationScope scope(w);
      engine::GameObject& marker = w.CreateObject("Tank0");
      marker.transform().SetPosition({0, Ground(w, 0, -40), -40});
      arena.harness.server().registry->map.tanks.emplace_back(&marker.AddComponent<TankProp>());
    }
    m.AddTanks();
    m.blueBotCount = 1;
    m.redBotCount = 1;
    m.AddBots();
    auto* driver = dynamic_cast<MultiplayerBot*>(m.bots.at(0).get());
    auto* enemy = dynamic_cast<MultiplayerBot*>(m.bots.at(1).get());
    ASSERT_TRUE(arena.harness.RunUntil([&] { return driver->AIStarted && enemy->AIStarted; }, 300));
    // The enemy stands still in the open; the tank waits `range` metres
    // south of it, its turret turned away.
    enemy->stunned = true;
    enemy->navigator->Warp({6, 0, -12});
    arena.harness.Step(5);
    const Vec3 e = enemy->transform().position();
    TankController* tank = m.tanks.at(0).get();
    tank->transform().SetPositionAndRotation({e.x, Ground(w, e.x, e.z - range), e.z - range},
                                             engine::math::Identity());
    tank->tankSetUp.tankHead->transform().SetLocalEulerAngles({0, 90, 0});
    tank->grounded = false;
    tank->ServerGetInTank(driver);
    log.Clear();
    ASSERT_TRUE(arena.harness.RunUntil([&] { return driver->target.get() == enemy; }, 300)) << range;
    const Vec3 start = tank->transform().position();
    ASSERT_TRUE(arena.harness.RunUntil([&] { return log.Contains("tank shells: not available yet"); }, 600))
        << "it fires at " << range << " m";
    // Within 25 m it holds still and its path finder waits.
    EXPECT_LT(engine::math::Distance(tank->transform().position(), start), 0.05f);
    EXPECT_TRUE(tank->tankPathfinder->isStopped());
    // The turret points at the enemy when it fires.
    const engine::Transform& head = tank->tankSetUp.tankHead->transform();
    Vec3 toEnemy = enemy->transform().position() - head.position();
    Vec3 aim = head.forward();
    toEnemy.y = aim.y = 0;
    EXPECT_LT(engine::math::Angle(aim, toEnemy), 5) << range;
  }
}
