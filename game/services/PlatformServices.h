#pragma once
// What the game asks of the platform around it: the advertising service, the
// store's review flow, the system browser and the clipboard. The program
// registers one per world (World::Set<PlatformServices>); every completion
// is delivered on the main thread. DesktopServices is the desktop's; tests
// script their own.
#include <cstdint>
#include <functional>
#include <string>

namespace game {

class PlatformServices {
 public:
  // An interstitial ad the service handed out; 0 is none.
  using AdId = std::uint64_t;
  struct AdLoad {
    AdId ad = 0;             // 0 when nothing loaded
    std::string error;       // the service's text when nothing loaded
    std::string response;    // the service's response information
  };
  // A review flow the store prepared; 0 is none.
  using ReviewFlow = std::uint64_t;

  virtual ~PlatformServices() = default;

  // Advertising.
  virtual void InitializeAds(std::function<void()> ready) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId, std::function<void(const AdLoad&)> done) = 0;
  virtual bool CanShowAd(AdId ad) = 0;
  virtual void ShowAd(AdId ad, std::function<void()> closed, std::function<void(const std::string&)> failed) = 0;
  virtual void DestroyAd(AdId ad) = 0;

  // The store's review flow: `done` gets the flow, or an error text.
  virtual void RequestReviewFlow(std::function<void(ReviewFlow flow, const std::string& error)> done) = 0;
  virtual void LaunchReviewFlow(ReviewFlow flow) = 0;

  // Opens a web link in the system browser (callers pass only web links:
  // WebLink::Open checks them first).
  virtual void OpenInBrowser(const std::string& url) = 0;
  // Puts plain text on the system clipboard.
  virtual void CopyToClipboard(const std::string& text) = 0;
};

}  // namespace game
