#pragma once
// The ad and review cadence run when this machine's client starts and stops
// (handheld devices only). AdCadence implements it and registers it in the
// match world as MatchClientHooks.
namespace game {

class MatchClientHooks {
 public:
  virtual ~MatchClientHooks() = default;
  // The client started: preload an interstitial ad.
  virtual void OnMatchClientStarted() = 0;
  // The client stopped after playTime seconds: apply the ad and review
  // cadence; a review is requested through the match server's AskForReview.
  virtual void OnMatchClientStopped(float playTime) = 0;
  virtual void AskForReview() = 0;
};

}  // namespace game
