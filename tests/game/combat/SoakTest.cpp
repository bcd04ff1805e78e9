// Twelve headless players fight on a dedicated server: kills happen, the
// boards and the feed reach every client, the dead come back after 5 s and
// nobody stays alive with no health.
#include <gtest/gtest.h>

#include <map>

#include "engine/core/Log.h"
#include "game/soldier/HeadlessFighter.h"
#include "tests/game/combat/CombatFixture.h"

using namespace game;
using combat::ClientArena;

TEST(Soak, TwelveHeadlessPlayersFightAndRespawn) {
  engine::LogCapture log;
  log.Silence();
  ClientArena arena;
  std::vector<std::string> names;
  for (int i = 1; i <= 12; ++i) names.push_back("Player " + std::to_string(i));
  std::vector<matchfixture::Machine*> clients = arena.Join(names);
  for (matchfixture::Machine* c : clients) {
    engine::World::CreationScope scope(*c->world);
    c->world->CreateObject("Fighter").AddComponent<HeadlessFighter>();
  }

  engine::World& server = *arena.harness.server().world;
  std::map<MultiplayerPlayer*, double> diedAt, downSince;
  std::vector<double> deadFor;
  double longestDown = 0;
  arena.harness.dt = 0.04f;
  for (int frame = 0; frame < 1000; ++frame) {  // 40 s
    arena.harness.Step();
    const double now = server.time().time;
    for (MultiplayerPlayer* p : arena.harness.ServerPlayers()) {
      if (p->dying && !diedAt.count(p)) diedAt[p] = now;
      if (!p->dying && diedAt.count(p)) {
        deadFor.push_back(now - diedAt[p]);
        diedAt.erase(p);
      }
      // Down but not yet reported dead by its own client.
      if (p->health <= 0 && !p->dying) {
        if (!downSince.count(p)) downSince[p] = now;
        longestDown = std::max(longestDown, now - downSince[p]);
      } else {
        downSince.erase(p);
      }
    }
  }
  int kills = 0;
  for (MultiplayerPlayer* p : arena.harness.ServerPlayers()) kills += p->kills;
  EXPECT_GE(kills, 5);
  ASSERT_FALSE(deadFor.empty());
  for (double d : deadFor) EXPECT_NEAR(d, 5.0, 0.1);
  EXPECT_LT(longestDown, 0.5) << "a downed player reports its death at once";
  for (matchfixture::Machine* c : clients) {
    ASSERT_FALSE(c->hud.boards.empty());
    ASSERT_FALSE(c->hud.feeds.empty());
    EXPECT_NE(c->hud.feeds.back().find("knocked out"), std::string::npos);
  }
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 0);
}
