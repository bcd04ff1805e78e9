// Operations whose owner is not built yet say so once per world, as
// information: a match without bots or vehicles is not a fault.
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerSoldier.h"

using namespace game;
using engine::LogLevel;

// The rows share one world, and a line is logged once per world, so each row needs a line of its
// own.
TEST(NotAvailable, RoutedOperationsWithoutTheirOwnerLogOncePerWorld) {
  engine::LogCapture log;
  log.Silence();
  engine::World w;
  auto& manager = w.CreateObject("Manager").AddComponent<MultiplayerManager>();
  auto& animator = w.CreateObject("Soldier").AddComponent<SoldierAnimator>();
  animator.gameObject().AddComponent<MultiplayerSoldier>();

  struct Case {
    std::function<void()> run;
    const char* line;
  } cases[] = {
      {[&] { manager.AskForReview(); }, "Ads and the review prompt: not available yet"},
  };
  for (const Case& c : cases) {
    c.run();
    // The second run is the point: a count of 1 after two calls shows that the repeat stayed
    // silent.
    c.run();
    EXPECT_EQ(log.Count(c.line), 1) << c.line;
    EXPECT_TRUE(log.Contains(LogLevel::Info, c.line)) << c.line;
  }
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}

// Calls AddBots on a fresh manager where no bots were requested. The notice belongs to a request
// that cannot be met, so here it must not appear even once.
TEST(NotAvailable, AMatchWithoutBotsAskedForSaysNothingAboutBots) {
  engine::LogCapture log;
  log.Silence();
  engine::World w;
  w.CreateObject("Manager").AddComponent<MultiplayerManager>().AddBots();
  EXPECT_EQ(log.Count("Bots: not available yet"), 0);
}
