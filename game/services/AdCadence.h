#pragma once
// The ad and review cadence of one client world, counted in the player data
// store ("showAdCountdown", "reviewCountdown"): a long match, or enough
// short ones, ends with an interstitial ad; enough ads and matches end with
// the review prompt instead. Registered as the world's MatchClientHooks.
#include "game/services/MatchClientHooks.h"

namespace engine {
class World;
}

namespace game {

class AdsInitializer;
class ReviewPrompt;

class AdCadence : public MatchClientHooks {
 public:
  // Seconds between the stop of a match and the review request.
  static constexpr float kReviewDelay = 2.0f;

  AdCadence(engine::World& world, AdsInitializer& ads, ReviewPrompt& review)
      : world_(world), ads_(ads), review_(review) {}
  // Made, owned and registered by the world.
  static AdCadence& Install(engine::World& world, AdsInitializer& ads, ReviewPrompt& review);

  void OnMatchClientStarted() override;
  void OnMatchClientStopped(float playTime) override;
  void AskForReview() override;

 private:
  engine::World& world_;
  AdsInitializer& ads_;
  ReviewPrompt& review_;
};

}  // namespace game
