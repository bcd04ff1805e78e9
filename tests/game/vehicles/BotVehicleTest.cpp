// Bots and vehicles on the real village map: a bot walks to a free tank,
// boards it and drives it after its path finder; a tank driver near its
// target aims and fires; a pilot pulls up when low and a stray plane blows up.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/sensors/LineOfSightSensor.h"
#include "game/bots/MultiplayerBot.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankProp.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::Ground;
using engine::Vec3;

namespace {

// One vehicle of `type` placed on the village `height` metres above the
// ground at (x, z), and a blue bot and a red bot whose decisions have started.
struct VillageVehicle {
  engine::LogCapture log;
  ClientArena arena{combat::Village()};
  engine::World& w = *arena.harness.server().world;
  MultiplayerManager& m = *arena.manager;
  TankController* vehicle = nullptr;
  MultiplayerBot* driver = nullptr;
  MultiplayerBot* enemy = nullptr;
  Vec3 parked{0};

  VillageVehicle(int type, float x, float z, float height = 0) {
    log.Silence();
    parked = {x, Ground(w, x, z) + height, z};
    {
      engine::World::CreationScope scope(w);
      engine::GameObject& marker = w.CreateObject(type == 1 ? "Plane0" : "Tank0");
      marker.transform().SetPosition(parked);
      auto& prop = marker.AddComponent<TankProp>();
      prop.tankType = type;
      arena.harness.server().registry->map.tanks.emplace_back(&prop);
    }
    m.AddTanks();
    vehicle = m.tanks.at(0).get();
    m.blueBotCount = 1;
    m.redBotCount = 1;
    m.AddBots();
    driver = dynamic_cast<MultiplayerBot*>(m.bots.at(0).get());
    enemy = dynamic_cast<MultiplayerBot*>(m.bots.at(1).get());
    if (!arena.harness.RunUntil([&] { return driver->AIStarted && enemy->AIStarted && driver->navigator->enabled(); },
                                300))
      throw std::runtime_error("the bots did not start");
  }
  // The enemy stands still where it is put.
  void HoldEnemyAt(const Vec3& p) {
    enemy->stunned = true;
    enemy->navigator->Warp(p);
  }
};

}  // namespace

TEST(BotVehicles, ABotBoardsAFreeTankAndDrivesIt) {
  VillageVehicle v(0, 0, -40);  // on the open ground south of the houses
  v.HoldEnemyAt({44, 0, 40});  // across the village, out of sight of the tank
  // Put it 20 m from the tank, wanting somewhere to go.
  v.driver->navigator->Warp({0, 0, -20});
  v.driver->needNewPath = true;
  ASSERT_TRUE(v.arena.harness.RunUntil([&] { return v.driver->inTank.get(); }, 1500)) << "it never boarded";
  EXPECT_EQ(v.vehicle->Occupant(), v.driver);
  EXPECT_EQ(v.driver->currentTank.get(), v.vehicle);
  ASSERT_NE(v.vehicle->tankPathfinder.get(), nullptr);

  // It drives off after the enemy, seated in the tank.
  v.arena.harness.Step(400);
  EXPECT_GT(engine::math::Distance(v.vehicle->transform().position(), v.parked), 3);
  EXPECT_LT(engine::math::Distance(v.driver->transform().position(), v.vehicle->playerSlot->transform().position()),
            0.1f);
  EXPECT_TRUE(v.driver->inTank);
  EXPECT_FALSE(v.driver->navigator->enabled()) << "a driver does not walk";
}

TEST(BotVehicles, ATankDriverWithinReachOfItsTargetHoldsStillAimsAndFires) {
  VillageVehicle v(0, 0, -40);
  // The enemy stands still in the open; the tank waits 18 m south of it,
  // its turret turned away.
  v.HoldEnemyAt({6, 0, -12});
  v.arena.harness.Step(5);
  const Vec3 e = v.enemy->transform().position();
  TankController* tank = v.vehicle;
  tank->transform().SetPositionAndRotation({e.x, Ground(v.w, e.x, e.z - 18), e.z - 18}, engine::math::Identity());
  tank->tankSetUp.tankHead->transform().SetLocalEulerAngles({0, 90, 0});
  tank->grounded = false;
  tank->ServerGetInTank(v.driver);
  v.log.Clear();
  ASSERT_TRUE(v.arena.harness.RunUntil([&] { return v.driver->target.get() == v.enemy; }, 300));
  const Vec3 start = tank->transform().position();
  ASSERT_TRUE(v.arena.harness.RunUntil([&] { return tank->shellsFired > 0; }, 600))
      << "it fires";
  // Within 25 m it holds still and its path finder waits.
  EXPECT_LT(engine::math::Distance(tank->transform().position(), start), 0.05f);
  EXPECT_TRUE(tank->tankPathfinder->isStopped());
  // The turret points at the enemy when it fires.
  const engine::Transform& head = tank->tankSetUp.tankHead->transform();
  Vec3 toEnemy = v.enemy->transform().position() - head.position();
  Vec3 aim = head.forward();
  toEnemy.y = aim.y = 0;
  EXPECT_LT(engine::math::Angle(aim, toEnemy), 5);
}

TEST(BotVehicles, ATanksSightFollowsItsDriversEnemiesOnly) {
  VillageVehicle v(0, 0, -40);
  v.HoldEnemyAt({6, 0, -30});
  v.vehicle->ServerGetInTank(v.driver);
  v.arena.harness.Step(30);
  const engine::LineOfSightSensor& sight = *v.vehicle->losSensor;
  EXPECT_EQ(sight.candidateCount(), 1) << "the enemy's body";
  // The same soldier as a team mate, then dead: no sight line goes to it.
  const std::int32_t enemyTeam = v.enemy->team;
  v.enemy->team = v.driver->team.get();
  v.arena.harness.Step(30);
  EXPECT_EQ(sight.candidateCount(), 0);
  v.enemy->team = enemyTeam;
  v.enemy->dying = true;
  v.arena.harness.Step(30);
  EXPECT_EQ(sight.candidateCount(), 0);
}

TEST(BotVehicles, APilotClimbsWhenLowWithoutFiringAndAStrayPlaneBlowsUpOnItsPilot) {
  VillageVehicle v(1, 0, -40, 30);
  TankController* plane = v.vehicle;
  plane->ServerGetInTank(v.driver);
  plane->planeSpeed = 150;
  v.log.Clear();
  v.arena.harness.Step(60);
  EXPECT_TRUE(v.driver->climbAltitude);
  EXPECT_GT(plane->transform().position().y, v.parked.y + 10) << "it pulls up";
  EXPECT_EQ(plane->shellsFired, 0) << "no shot while climbing";

  // Beyond 500 m of the map's centre it blows up, its pilot credited.
  plane->transform().SetPosition({520, 100, 0});
  v.arena.harness.Step(2);
  EXPECT_LE(v.driver->health, 0);
  EXPECT_FALSE(v.driver->inTank);
  EXPECT_TRUE(plane->tankDead);
}
