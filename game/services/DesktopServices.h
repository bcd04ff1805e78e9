#pragma once
// The desktop's platform services: no advertising service (every load
// reports that no ad is available) and no store review flow; links open in
// the system browser; the clipboard is the one the program hands in (the
// window's), and without one copying is logged as not available.
#include <functional>
#include <string>

#include "game/services/PlatformServices.h"

namespace game {

class DesktopServices : public PlatformServices {
 public:
  static constexpr const char* kNoAds = "no ads on this platform";
  static constexpr const char* kNoReview = "no review flow on this platform";

  // Puts text on the system clipboard; false when it could not.
  std::function<bool(const std::string&)> clipboard;

  void InitializeAds(std::function<void()> ready) override { ready(); }
  void LoadInterstitial(const std::string& adUnitId, std::function<void(const AdLoad&)> done) override;
  bool CanShowAd(AdId) override { return false; }
  void ShowAd(AdId, std::function<void()>, std::function<void(const std::string&)> failed) override { failed(kNoAds); }
  void DestroyAd(AdId) override {}
  void RequestReviewFlow(std::function<void(ReviewFlow, const std::string&)> done) override { done(0, kNoReview); }
  void LaunchReviewFlow(ReviewFlow) override {}
  void OpenInBrowser(const std::string& url) override;
  void CopyToClipboard(const std::string& text) override;
};

}  // namespace game
