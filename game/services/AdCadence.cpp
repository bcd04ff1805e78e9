/*
 * Decides at the end of a match between an interstitial ad, a review prompt and just counting
 * down. Both stored counters fall towards negative thresholds, and an ad also costs the review
 * counter 3.
 */
#include "game/services/AdCadence.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/services/AdsInitializer.h"
#include "game/services/ReviewPrompt.h"

namespace game {

AdCadence& AdCadence::Install(engine::World& world, AdsInitializer& ads, ReviewPrompt& review) {
  AdCadence& cadence = world.Emplace<AdCadence>(world, ads, review);
  world.Set<MatchClientHooks>(&cadence);
  return cadence;
}

void AdCadence::OnMatchClientStarted() { ads_.LoadInterstitialAd(); }

void AdCadence::OnMatchClientStopped(float playTime) {
  MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world_);
  if (!prefs) {
    engine::Log::Once(world_, engine::LogLevel::Error, "ad cadence: this world has no player data store");
    return;
  }
  std::int32_t ad = prefs->GetInt("showAdCountdown");
  std::int32_t review = prefs->GetInt("reviewCountdown");
  // From 0, two matches of 30 s bring the ad counter to -2, so the third match end shows an ad
  // whatever its length. Once the review counter is below -9, ads give way to the prompt.
  if ((playTime > 500 || ad < -1) && review >= -9) {
    ads_.ShowInterstitialAd();
    prefs->SetInt("reviewCountdown", review - 3);
    prefs->SetInt("showAdCountdown", 0);
    return;
  }
  const std::int32_t step = playTime > 200 ? 2 : playTime > 25 ? 1 : 0;
  if (step) {
    review -= step;
    ad -= step;
    prefs->SetInt("reviewCountdown", review);
    prefs->SetInt("showAdCountdown", ad);
  }
  if (review < -9) {
    review_.AskAfter(kReviewDelay);
    // Puts the next prompt far off: the counter must fall from 999 to -10 first.
    prefs->SetInt("reviewCountdown", 999);
  }
}

void AdCadence::AskForReview() { review_.AskForReview(); }

}  // namespace game
