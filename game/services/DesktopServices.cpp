/*
 * Answers ad requests with a failure and hands links and text to the system, logging what fails.
 */
#include "game/services/DesktopServices.h"

#include "engine/core/Log.h"
#include "engine/core/SystemBrowser.h"

namespace game {

void DesktopServices::LoadInterstitial(const std::string&, std::function<void(const AdLoad&)> done) {
  AdLoad load;
  load.error = kNoAds;
  // Runs before this function returns, with the ad id still 0, so callers must have their state
  // ready before asking.
  done(load);
}

void DesktopServices::OpenInBrowser(const std::string& url) {
  std::string error;
  if (!engine::SystemBrowser::Open(url, &error)) engine::Log::Warning("links: " + error);
}

void DesktopServices::CopyToClipboard(const std::string& text) {
  if (!clipboard) {
    engine::Log::Info("the clipboard: not available yet");
    return;
  }
  if (!clipboard(text)) engine::Log::Warning("the clipboard: could not copy the text");
}

}  // namespace game
