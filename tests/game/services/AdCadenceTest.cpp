/*
 * Checks how the end of a match moves two saved countdowns and when that leads to an ad or a
 * review prompt. Starting a match loads an ad; stopping one updates the counters and makes the
 * request, which is carried out only when the ad or review object gets its Update. A scripted
 * platform records what was shown or launched, and the last test runs the same cadence on the
 * desktop services.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/services/AdCadence.h"
#include "game/services/AdsInitializer.h"
#include "game/services/DesktopServices.h"
#include "game/services/ReviewPrompt.h"
#include "tests/game/persistence/PersistenceTestSupport.h"
#include "tests/game/services/ScriptedServices.h"

namespace game {
namespace {

using testing::ScriptedServices;

// The member order matters: ads and review take a reference to platform, and Install takes the
// store's world and both of them, so each must be built after what it uses.
struct CadenceWorld {
  engine::LogCapture log;
  testing::StoreWorld store{testsupport::MakeTempDir("cadence")};
  ScriptedServices platform;
  AdsInitializer ads{platform, "unit"};
  ReviewPrompt review{platform};
  AdCadence& cadence = AdCadence::Install(store.world, ads, review);

  CadenceWorld() { log.Silence(); }
  MyPlayerPrefs& prefs() { return *store.prefs; }
  // Writes the saved values directly, so a test can start from any count without playing matches
  // to reach it.
  void Counters(int ad, int rev) {
    prefs().SetInt("showAdCountdown", ad);
    prefs().SetInt("reviewCountdown", rev);
  }
  // The frames after a stop: the menu is on screen and time passes.
  void Frames(float seconds) {
    // Steps of 0.1 s let the review delay run down as it would over frames; the true passed to ads
    // means the menu is on screen.
    for (float t = 0; t < seconds; t += 0.1f) {
      ads.Update(true);
      review.Update(0.1f);
    }
  }
};

// The ad count is tested before the match is counted: -1 moves to -2 without an ad, and only a
// start from -2 shows one. Each row with an ad sets that count to 0 and takes 3 off the review
// count instead of the usual one or two, so -2/-2 ends as 0/-5. Each row that asks for a review
// sets its count to 999.
TEST(AdCadence, MatchStopsMoveTheCountersAndShowAdsOrTheReviewPrompt) {
  struct Case {
    int ad, review;
    float playTime;
    int adAfter, reviewAfter;
    bool adShown, reviewAsked;
  } cases[] = {
      {0, 0, 30, -1, -1, false, false},       // a short match counts one
      {-1, -1, 30, -2, -2, false, false},     // the second leaves the ad countdown below -1
      {-2, -2, 30, 0, -5, true, false},       // so the third shows an ad
      {0, 0, 25, 0, 0, false, false},         // 25 s is not a match
      {0, 0, 201, -2, -2, false, false},      // over 200 s counts two
      {5, 0, 600, 0, -3, true, false},        // a long match always ends with an ad...
      {0, -10, 600, -2, 999, false, true},    // ...unless the review prompt is due
      {0, -9, 300, -2, 999, false, true},     // counting down past -9 asks for a review
      {-5, -9, 10, 0, -12, true, false},      // the ad comes first while the review count is -9
  };
  for (const Case& c : cases) {
    // A fresh world for each row, because the lists of shown ads and launched reviews and the
    // captured log only grow.
    CadenceWorld w;
    w.cadence.OnMatchClientStarted();  // preloads an ad
    w.Counters(c.ad, c.review);
    w.cadence.OnMatchClientStopped(c.playTime);
    // Half a second past the review delay, so a prompt that is due has appeared and a missing one
    // is really absent.
    w.Frames(AdCadence::kReviewDelay + 0.5f);
    const std::string at = "from " + std::to_string(c.ad) + "/" + std::to_string(c.review) + " after " +
                           std::to_string(c.playTime) + " s";
    EXPECT_EQ(w.prefs().GetInt("showAdCountdown"), c.adAfter) << at;
    EXPECT_EQ(w.prefs().GetInt("reviewCountdown"), c.reviewAfter) << at;
    EXPECT_EQ(w.platform.shown.size(), c.adShown ? 1u : 0u) << at;
    EXPECT_EQ(w.platform.launched.size(), c.reviewAsked ? 1u : 0u) << at;
    EXPECT_EQ(w.log.Contains("Asked for review"), c.reviewAsked) << at;
  }
}

TEST(AdCadence, TheAdWaitsForTheMenuAndTheReviewForItsDelay) {
  CadenceWorld w;
  w.cadence.OnMatchClientStarted();
  EXPECT_TRUE(w.log.Contains(engine::LogLevel::Info, "Loading the interstitial ad."));
  EXPECT_TRUE(w.log.Contains(engine::LogLevel::Info, "Interstitial ad loaded with response : scripted"));
  w.Counters(0, 0);
  w.cadence.OnMatchClientStopped(600);
  // The stop only marks the ad as wanted; nothing may be shown until an Update reports the menu.
  w.ads.Update(false);  // still in the match scene
  EXPECT_TRUE(w.platform.shown.empty());
  w.ads.Update(true);
  ASSERT_EQ(w.platform.shown.size(), 1u);
  EXPECT_TRUE(w.log.Contains(engine::LogLevel::Info, "Showing interstitial ad."));
  EXPECT_TRUE(w.ads.showingAd);
  // Runs the closing callback that the ads object passed to ShowAd, which is what turns showingAd
  // off.
  w.platform.closeShownAd();
  EXPECT_FALSE(w.ads.showingAd);

  // The next start forgets the old ad before loading another.
  w.cadence.OnMatchClientStarted();
  EXPECT_EQ(w.platform.destroyed, std::vector<PlatformServices::AdId>{1});

  // -20 is well past the review limit and the ad count of 0 is not due, so this 30 s match leads
  // to the prompt and not to an ad.
  w.Counters(0, -20);
  w.cadence.OnMatchClientStopped(30);
  w.review.Update(1.9f);
  EXPECT_EQ(w.platform.reviewRequests, 0) << "the review waits 2 s";
  // 1.9 + 0.2 = 2.1 s, just over the delay.
  w.review.Update(0.2f);
  EXPECT_EQ(w.platform.reviewRequests, 1);
  // 7 is the flow the scripted platform hands out, so the launch must use the flow from the
  // request.
  EXPECT_EQ(w.platform.launched, std::vector<PlatformServices::ReviewFlow>{7});

  // A failed review request ends quietly.
  w.platform.reviewSucceeds = false;
  w.review.AskForReview();
  EXPECT_EQ(w.platform.launched.size(), 1u);
}

TEST(AdCadence, WithoutAnAdTheShowIsReportedNotReady) {
  CadenceWorld w;
  // Must be set before the match starts, since the load happens there and is answered at once.
  w.platform.loadSucceeds = false;
  w.cadence.OnMatchClientStarted();
  EXPECT_TRUE(w.log.Contains(engine::LogLevel::Warning, "interstitial ad failed to load an ad with error : no fill"));
  // -2 makes an ad due, so the stop really asks for one and the missing ad is noticed.
  w.Counters(-2, 0);
  w.cadence.OnMatchClientStopped(30);
  w.ads.Update(true);
  EXPECT_TRUE(w.platform.shown.empty());
  EXPECT_TRUE(w.log.Contains(engine::LogLevel::Warning, "Interstitial ad is not ready yet."));
  EXPECT_FALSE(w.ads.showingAd);
  EXPECT_EQ(w.prefs().GetInt("showAdCountdown"), 0) << "the cadence moves on whether or not an ad showed";
}

TEST(AdCadence, TheDesktopHasNoAdsAndNoReviewFlowButTheCadenceRuns) {
  engine::LogCapture log;
  log.Silence();
  testing::StoreWorld store(testsupport::MakeTempDir("desktop"));
  DesktopServices desktop;
  AdsInitializer ads(desktop, "unit");
  ReviewPrompt review(desktop);
  AdCadence& cadence = AdCadence::Install(store.world, ads, review);
  // No match is started in this test, so the load and its failure come from this call.
  ads.Initialize();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           std::string("interstitial ad failed to load an ad with error : ") + DesktopServices::kNoAds));
  store.prefs->SetInt("reviewCountdown", -9);
  cadence.OnMatchClientStopped(600);
  ads.Update(true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Interstitial ad is not ready yet."));
  // -9 is not yet past the review limit, so the long match asks for an ad, and that takes 3 off:
  // -9 - 3 = -12. The count moves although no ad could be shown.
  EXPECT_EQ(store.prefs->GetInt("reviewCountdown"), -12);
  cadence.AskForReview();
  EXPECT_TRUE(log.Contains("Asked for review"));
}

}  // namespace
}  // namespace game
