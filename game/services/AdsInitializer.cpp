/*
 * Holds one interstitial ad handle and carries it from request to display. A load fills the handle
 * later through a callback, ShowInterstitialAd only raises a flag, and Update acts on that flag
 * once the menu is active. Callbacks hold a weak copy of alive_, which expires with this object,
 * and test it before touching any member.
 */
#include "game/services/AdsInitializer.h"

#include <utility>

#include "engine/core/Log.h"

namespace game {

AdsInitializer::AdsInitializer(PlatformServices& services, std::string unit)
    : adUnitId(std::move(unit)), services_(services) {}

AdsInitializer::~AdsInitializer() {
  if (interstitialAd) services_.DestroyAd(interstitialAd);
}

void AdsInitializer::Initialize() {
  std::weak_ptr<int> alive = alive_;
  services_.InitializeAds([this, alive] {
    if (!alive.expired()) LoadInterstitialAd();
  });
}

void AdsInitializer::LoadInterstitialAd() {
  if (interstitialAd) {
    services_.DestroyAd(interstitialAd);
    interstitialAd = 0;
  }
  engine::Log::Info("Loading the interstitial ad.");
  // Numbered before the request, since the service may answer inside the call. If load 2 starts
  // while load 1 is pending, answer 1 no longer matches and its ad is destroyed instead of
  // replacing the newer one.
  const int generation = ++loadGeneration_;
  std::weak_ptr<int> alive = alive_;
  services_.LoadInterstitial(adUnitId, [this, alive, generation](const PlatformServices::AdLoad& load) {
    if (alive.expired()) return;
    if (generation != loadGeneration_) {
      if (load.ad) services_.DestroyAd(load.ad);
      return;
    }
    if (!load.ad || !load.error.empty()) {
      if (load.ad) services_.DestroyAd(load.ad);
      engine::Log::Warning("interstitial ad failed to load an ad with error : " + load.error);
      return;
    }
    engine::Log::Info("Interstitial ad loaded with response : " + load.response);
    interstitialAd = load.ad;
  });
}

void AdsInitializer::ShowInterstitialAd() { showPending_ = true; }

void AdsInitializer::Update(bool menuActive) {
  if (!showPending_ || !menuActive) return;
  // Cleared before the readiness check, so a request with no ad ready is dropped, not retried
  // every frame.
  showPending_ = false;
  if (!interstitialAd || !services_.CanShowAd(interstitialAd)) {
    engine::Log::Warning("Interstitial ad is not ready yet.");
    return;
  }
  engine::Log::Info("Showing interstitial ad.");
  // Set before ShowAd because a service may report failure inside the call; setting it afterwards
  // would leave it stuck at true.
  showingAd = true;
  std::weak_ptr<int> alive = alive_;
  services_.ShowAd(
      interstitialAd,
      [this, alive] {
        if (!alive.expired()) showingAd = false;
      },
      [this, alive](const std::string&) {
        if (!alive.expired()) showingAd = false;
      });
}

}  // namespace game
