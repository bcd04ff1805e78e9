// Survival: wave sizes and pace, juggernauts, a lost series and its restart,
// and the players' return between waves.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "game/bots/MultiplayerBot.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;

namespace {

constexpr int kSurvival = 2;

// Downs every living wave bot (they remove themselves 5 s later).
void DownBots(MultiplayerManager& m) {
  for (auto& h : m.bots)
    if (auto* b = dynamic_cast<MultiplayerBot*>(h.get()); b && !b->dying) b->KillBot();
}

}  // namespace

TEST(SurvivalWaves, SizesGrowWithTheWaveAndEveryFifthSendsJuggernauts) {
  struct Case {
    int wave, bots;
    bool juggernaut;
  };
  const Case cases[] = {{0, 5, false}, {1, 7, false}, {2, 9, false}, {3, 12, false},
                        {4, 3, true},  {5, 18, false}, {9, 7, true},  {10, 35, false}};
  for (const Case& c : cases) {
    const auto size = MultiplayerManager::SurvivalWaveSize(c.wave);
    EXPECT_EQ(size.Bots(), c.bots) << "wave " << c.wave;
    EXPECT_EQ(size.juggernaut, c.juggernaut) << "wave " << c.wave;
  }
  EXPECT_FLOAT_EQ(MultiplayerManager::SurvivalWaveSize(0).maxWait, 5);
  EXPECT_NEAR(MultiplayerManager::SurvivalWaveSize(10).maxWait, 2.222f, 1e-3f);
}

TEST(SurvivalWaves, AJuggernautHas750HealthAndAHeavyAutomaticGun) {
  engine::LogCapture log;
  log.Silence();
  combat::ServerArena arena(kSurvival);
  arena.Soldier("Kestrel", 0, {});
  ASSERT_TRUE(arena.manager->SurvivalAddBot(true));
  arena.Step(2);
  ASSERT_EQ(arena.manager->bots.size(), 1u);
  auto* bot = dynamic_cast<MultiplayerBot*>(arena.manager->bots[0].get());
  ASSERT_NE(bot, nullptr);
  EXPECT_TRUE(bot->isJuggernaut);
  EXPECT_EQ(bot->health, 750);
  EXPECT_EQ(bot->maxHealth, 750);
  EXPECT_EQ(bot->team, 1);
  EXPECT_EQ(bot->playerName.get(), "`Bot`");
  const auto& guns = GameController::instance(*arena.world)->gunsDict;
  const auto it = guns.find(bot->currentGunId.get());
  ASSERT_NE(it, guns.end());
  const Gun* gun = it->second;
  EXPECT_TRUE(gun->GetFullAuto());
  EXPECT_LE(gun->GetShootSpeed(), 0.12f);
  EXPECT_GE(gun->GetDamage(), 25);
}

// The only player falls while the wave's bots are coming: the bots go, the
// clients see the end of the series and the countdown, then the player comes
// back with the scores reset and the first wave begins again.
TEST(SurvivalWaves, ASeriesEndsWhenEveryPlayerIsDownAndRestarts) {
  engine::LogCapture log;
  log.Silence();
  combat::ClientArena arena(kSurvival);
  auto clients = arena.Join({"Kestrel"});
  MultiplayerManager& m = *arena.manager;
  MultiplayerPlayer* player = arena.ServerCopy(*clients[0]->LocalPlayer());
  ASSERT_TRUE(arena.harness.RunUntil([&] { return m.bots.size() >= 2; }));
  EXPECT_EQ(m.GetSurvivalWave(), 0);
  player->kills = 3;
  player->health = 0;
  player->dying = true;

  ASSERT_TRUE(arena.harness.RunUntil([&] { return m.GetSurvivalWave() == -1; }));
  EXPECT_TRUE(m.bots.empty());
  ASSERT_TRUE(arena.harness.RunUntil([&] { return m.GetSurvivalWave() == 0; }, 1000));
  EXPECT_FALSE(player->dying);
  EXPECT_EQ(player->health, player->maxHealth);
  EXPECT_EQ(player->kills, 0);
  EXPECT_EQ(m.GetNextWaveCountdown(), 0);

  arena.harness.Step(5);
  const auto& waves = clients[0]->hud.waves;
  std::vector<std::pair<int, int>> countdown;
  for (const auto& w : waves)
    if (w.first == -1) countdown.push_back(w);
  ASSERT_EQ(countdown.size(), 11u);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(countdown[static_cast<size_t>(i)].second, 10 - i);
  EXPECT_EQ(waves.back(), std::make_pair(0, 0));
  EXPECT_FALSE(clients[0]->LocalPlayer()->dying);
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}

// A cleared wave while one player is down: that player comes back at the end
// of the countdown, the living one is told its pending class (-1: none) and
// both stay connected.
TEST(SurvivalWaves, DeadPlayersRespawnWhenTheWaveIsCleared) {
  engine::LogCapture log;
  log.Silence();
  combat::ClientArena arena(kSurvival);
  auto clients = arena.Join({"Kestrel", "Wren"});
  MultiplayerManager& m = *arena.manager;
  MultiplayerPlayer* alive = arena.ServerCopy(*clients[0]->LocalPlayer());
  MultiplayerPlayer* dead = arena.ServerCopy(*clients[1]->LocalPlayer());
  dead->health = 0;
  dead->dying = true;
  ASSERT_EQ(alive->newClass.get(), -1);

  std::set<std::uint32_t> added;  // network ids of the wave's bots
  ASSERT_TRUE(arena.harness.RunUntil(
      [&] {
        for (auto& h : m.bots)
          if (h.get()) added.insert(h->netId());
        DownBots(m);
        return m.GetSurvivalWave() == 1;
      },
      4000))
      << "wave " << m.GetSurvivalWave() << ", bots " << m.bots.size();
  EXPECT_EQ(added.size(), 5u);
  EXPECT_TRUE(m.bots.empty());
  EXPECT_FALSE(dead->dying);
  EXPECT_EQ(dead->health, dead->maxHealth);
  arena.harness.Step(10);
  for (auto* c : clients) EXPECT_TRUE(c->manager->isClientConnected());
  EXPECT_FALSE(clients[1]->LocalPlayer()->dying);
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}
