// The match fills a game with bots: their teams, their names and the
// shuffle of team assignments.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "game/bots/MultiplayerBot.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;

namespace {

// The counts and the name setting must be in place before AddBots, which works from them. The
// returned pointers do not own the bots; the manager's list does, so use them while the arena
// lives.
std::vector<MultiplayerBot*> MakeBots(combat::ServerArena& arena, int blue, int red, bool names = false) {
  arena.manager->blueBotCount = blue;
  arena.manager->redBotCount = red;
  arena.manager->showPropagandaNames = names;
  arena.manager->AddBots();
  std::vector<MultiplayerBot*> out;
  for (auto& h : arena.manager->bots) out.push_back(dynamic_cast<MultiplayerBot*>(h.get()));
  return out;
}

}  // namespace

TEST(BotPopulation, TeamsFollowTheModeAndCounts) {
  engine::LogCapture log;
  log.Silence();
  {
    combat::ServerArena tdm(0);
    auto bots = MakeBots(tdm, 3, 0);
    ASSERT_EQ(bots.size(), 3u);
    for (MultiplayerBot* b : bots) EXPECT_EQ(b->team, 0);
  }
  {
    combat::ServerArena tdm(0);
    auto bots = MakeBots(tdm, 2, 4);
    ASSERT_EQ(bots.size(), 6u);
    // Counts the red bots instead of checking positions, so the test does not depend on the order
    // of the teams.
    EXPECT_EQ(std::count_if(bots.begin(), bots.end(), [](MultiplayerBot* b) { return b->team == 1; }), 4);
  }
  {
    combat::ServerArena ffa(1);
    auto bots = MakeBots(ffa, 5, 7);  // red is ignored in free-for-all
    ASSERT_EQ(bots.size(), 5u);
    // Without sides, each bot gets a team number of its own, counting up from a base between 100
    // and 149. With a base of 120 the five bots would have teams 120 to 124.
    const int base = bots[0]->team;
    EXPECT_GE(base, 100);
    EXPECT_LE(base, 149);
    for (size_t i = 0; i < bots.size(); ++i) EXPECT_EQ(bots[i]->team, base + static_cast<int>(i));
  }
}

TEST(BotPopulation, NamesNumberTheBotsOrWrapRoundTheFixedList) {
  engine::LogCapture log;
  log.Silence();
  combat::ServerArena numbered(0);
  auto plain = MakeBots(numbered, 2, 0);
  EXPECT_EQ(plain[0]->playerName.get(), "`Bot` 1");
  EXPECT_EQ(plain[1]->playerName.get(), "`Bot` 2");

  combat::ServerArena named(0);
  // 7 + 6 = 13 bots, one more than the names in the list: the bot at index 12 gets the first name
  // again, while the one at index 11 still has a different one.
  auto bots = MakeBots(named, 7, 6, true);
  ASSERT_EQ(bots.size(), 13u);
  EXPECT_EQ(bots[12]->playerName.get(), bots[0]->playerName.get());
  EXPECT_NE(bots[11]->playerName.get(), bots[0]->playerName.get());
}

TEST(BotPopulation, ShuffleKeepsTheValuesAndEmptiesTheArgument) {
  combat::ServerArena arena(0);
  bool sawOneFirst = false, sawOneLast = false;
  // If all orders are equally likely, the 1 misses a given end in 40 tries with a chance of
  // (2/3)^40, about one in ten million.
  for (int i = 0; i < 40; ++i) {
    // Made anew in each round, because the call empties it.
    std::vector<std::int32_t> list{0, 0, 1};
    std::vector<std::int32_t> result = arena.manager->ShuffleIntList(list);
    EXPECT_TRUE(list.empty());
    ASSERT_EQ(result.size(), 3u);
    EXPECT_EQ(std::count(result.begin(), result.end(), 0), 2);
    sawOneFirst |= result[0] == 1;
    sawOneLast |= result[2] == 1;
  }
  EXPECT_TRUE(sawOneFirst && sawOneLast) << "the order is random";
}

TEST(BotPopulation, DifficultySetsSpreadAndPlayerDamage) {
  struct Case {
    int difficulty;
    bool survival;
    float multiplier, spread;
  };
  // The same difficulty scale does not serve both modes: 3 already gives full damage outside
  // survival, while 7 gives 0.3 in it.
  const Case cases[] = {{0, false, 0.15f, 3}, {3, false, 1.0f, 0}, {2, true, 0.035f, 1}, {7, true, 0.3f, 2}};
  for (const Case& c : cases) {
    const auto d = MultiplayerBot::DifficultyFor(c.difficulty, c.survival);
    EXPECT_FLOAT_EQ(d.playerDamageMultiplier, c.multiplier) << c.difficulty;
    EXPECT_FLOAT_EQ(d.extraBulletSpread, c.spread) << c.difficulty;
  }
}
