// What the dedicated server tells the lobby about its players.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/game/match/MatchFixture.h"

using namespace game;
using namespace matchfixture;

TEST(LobbyAnnouncement, SurvivalServerCountsOnlyItsHumans) {
  engine::LogCapture log;
  log.Silence();
  MatchOptions o;
  o.gameMode = 2;
  MatchHarness h(o);
  ASSERT_TRUE(h.StartServer());
  h.AddClient("Kestrel");
  MultiplayerManager& m = *h.server().manager;
  ASSERT_TRUE(h.RunUntil([&] { return m.players.size() == 1 && !m.bots.empty(); }, 3000));
  int bots = 0;
  for (const auto& b : m.bots) bots += b ? 1 : 0;
  ASSERT_GT(bots, 0);
  EXPECT_EQ(m.LobbyPlayerCount(), 1);
  m.gameMode = 0;  // the other modes count the bots too
  EXPECT_EQ(m.LobbyPlayerCount(), 1 + bots);
}
