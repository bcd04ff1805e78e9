#pragma once
// The interstitial ad wrapper, one per run (the program owns it, so it lives
// through every scene): initialises the advertising service, keeps at most
// one loaded ad and shows it once the menu is the active scene again.
// `showingAd` is true while an ad covers the screen (the menu music waits).
#include <memory>
#include <string>

#include "game/services/PlatformServices.h"

namespace game {

class AdsInitializer {
 public:
  AdsInitializer(PlatformServices& services, std::string adUnitId);
  ~AdsInitializer();
  AdsInitializer(const AdsInitializer&) = delete;
  AdsInitializer& operator=(const AdsInitializer&) = delete;

  const std::string adUnitId;
  PlatformServices::AdId interstitialAd = 0;
  bool showingAd = false;

  // Initialises the service; once it is ready, loads an ad.
  void Initialize();
  // Forgets a held ad and requests a new one.
  void LoadInterstitialAd();
  // Shows the held ad on the first Update at which the menu is active.
  void ShowInterstitialAd();
  void AdFinished() { showingAd = false; }
  // Once per frame from the program: `menuActive` is true while the menu
  // scene is the active one.
  void Update(bool menuActive);
  bool showPending() const { return showPending_; }

 private:
  PlatformServices& services_;
  bool showPending_ = false;
  // Completions that arrive after the wrapper is gone, or for a load that a
  // newer one replaced, change nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  int loadGeneration_ = 0;
};

}  // namespace game
