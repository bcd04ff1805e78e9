// Bots on the real village map: they hear shots, see only what is in
// sight, and their shots are real rays that walls stop.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/RigidBody.h"
#include "game/bots/MultiplayerBot.h"
#include "game/world/GameController.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;
using combat::Ground;
using combat::Village;

namespace {

// Alice, a human, outside the east wall of a house; one red bot.
struct VillageDuel {
  engine::LogCapture log;
  std::unique_ptr<ClientArena> arena;
  MultiplayerPlayer* alice = nullptr;  // her own client's soldier
  MultiplayerPlayer* aliceOnServer = nullptr;
  MultiplayerBot* bot = nullptr;

  VillageDuel() {
    log.Silence();
    arena = std::make_unique<ClientArena>(Village());
    auto joined = arena->Join({"Alice"});
    alice = joined[0]->LocalPlayer();
    aliceOnServer = arena->ServerCopy(*alice);
    engine::World& cw = *joined[0]->world;
    aliceOnServer->ServerTeleported();  // a staged move, not one a player could make
    alice->transform().SetPosition({30, Ground(cw, 30, -7.5f) + 0.05f, -7.5f});
    alice->gameObject().GetComponent<engine::RigidBody>()->SetVelocity(engine::Vec3(0));
    alice->transform().SetEulerAngles({0, -90, 0});
    arena->harness.Step(30);
    MultiplayerManager& m = *arena->manager;
    m.blueBotCount = 0;
    m.redBotCount = 1;
    m.AddBots();
    bot = dynamic_cast<MultiplayerBot*>(m.bots.at(0).get());
    aliceOnServer->team = 0;
    bot->team = 1;
    if (!arena->harness.RunUntil([&] { return bot->AIStarted && bot->navigator->enabled(); }, 300))
      throw std::runtime_error("the bot did not start");
  }

  // Holds the bot inside the house at (21, -7.5) for a number of frames.
  void HoldBotInside(int frames) {
    for (int i = 0; i < frames; ++i) {
      bot->navigator->Warp({21, 0, -7.5f});
      arena->harness.Step();
    }
  }
  void RemoveWall() {
    engine::GameObject* map = arena->harness.server().registry->map.mapObject.get();
    map->transform().Find("Geometry/HouseWall12")->gameObject().SetActive(false);
  }
};

}  // namespace

TEST(BotCombat, NeverFiresAtAnEnemyBehindAWallAndFightsOnceItIsGone) {
  VillageDuel duel;
  duel.HoldBotInside(100);
  EXPECT_EQ(duel.bot->bulletsShot, 0);
  EXPECT_FALSE(duel.bot->HasTarget());
  EXPECT_EQ(duel.aliceOnServer->health, 100);

  duel.RemoveWall();
  duel.HoldBotInside(150);
  EXPECT_GT(duel.bot->bulletsShot + duel.bot->deaths, 0) << "in sight, the bot engages";
  EXPECT_LT(duel.aliceOnServer->health, 100);
}

TEST(BotCombat, AShotAtAnEnemyBehindAWallHitsTheWall) {
  VillageDuel duel;
  duel.HoldBotInside(2);
  auto aimedShot = [&] {
    duel.bot->GetRaycastRotater()->LookAt(duel.aliceOnServer->transform().position() + engine::Vec3(0, 1.25f, 0));
    duel.bot->immunityTimer = 0;
    duel.bot->ShootBullet(30, true, duel.bot, 0, 1);
  };
  aimedShot();
  EXPECT_EQ(duel.aliceOnServer->health, 100);
  duel.RemoveWall();
  aimedShot();
  EXPECT_LT(duel.aliceOnServer->health, 100);
}

TEST(BotCombat, ABotThatHearsAShotGoesTowardTheShooter) {
  VillageDuel duel;
  duel.HoldBotInside(20);
  ASSERT_FALSE(duel.bot->HasTarget());
  const engine::Vec3 shooter = duel.aliceOnServer->transform().position();
  ASSERT_GT(engine::math::Distance(duel.bot->navigator->destination(), shooter), 5.0f);
  duel.bot->canPathfind = true;
  duel.alice->ShootBullet(30, false, 1, duel.alice);
  duel.arena->harness.Step(5);
  EXPECT_LT(engine::math::Distance(duel.bot->navigator->destination(), shooter), 5.0f);
  // And it sets off along its path.
  const engine::Vec3 start = duel.bot->transform().position();
  duel.arena->harness.Step(60);
  EXPECT_GT(engine::math::Distance(duel.bot->transform().position(), start), 1.0f);
}
