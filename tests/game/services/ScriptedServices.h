/*
 * Replaces the ad, review, browser, clipboard and lobby services with versions that keep their
 * inputs in public fields. Set the success flags before the call they affect, because load and
 * review callbacks run inside that call. Closing an ad and answering feedback wait until the test
 * calls closeShownAd or Answer.
 */
#pragma once
// Platform services and a lobby that do what the test scripts and record
// what the game asked of them. Completions run when the test says so.
#include <functional>
#include <string>
#include <vector>

#include "game/services/LobbyMessages.h"
#include "game/services/PlatformServices.h"

namespace game::testing {

struct ScriptedServices : PlatformServices {
  bool loadSucceeds = true;
  bool reviewSucceeds = true;
  // Starts at 1 because CanShowAd treats 0 as no ad; a failed load uses up no id.
  AdId nextAd = 1;
  std::vector<AdId> shown, destroyed;
  std::vector<ReviewFlow> launched;
  int reviewRequests = 0;
  std::vector<std::string> opened, copied;
  std::function<void()> closeShownAd;

  void InitializeAds(std::function<void()> ready) override { ready(); }
  void LoadInterstitial(const std::string&, std::function<void(const AdLoad&)> done) override {
    AdLoad load;
    if (loadSucceeds) {
      load.ad = nextAd++;
      load.response = "scripted";
    } else {
      load.error = "no fill";
    }
    done(load);
  }
  bool CanShowAd(AdId ad) override { return ad != 0; }
  void ShowAd(AdId ad, std::function<void()> closed, std::function<void(const std::string&)>) override {
    shown.push_back(ad);
    // Only the latest callback is kept, and it is empty until an ad has been shown, so call it
    // only after ShowAd.
    closeShownAd = closed;
  }
  void DestroyAd(AdId ad) override { destroyed.push_back(ad); }
  void RequestReviewFlow(std::function<void(ReviewFlow, const std::string&)> done) override {
    ++reviewRequests;
    // A fixed flow number that tests can look for in launched; a failure passes 0 with an error
    // text.
    if (reviewSucceeds) done(7, "");
    else done(0, "store unavailable");
  }
  void LaunchReviewFlow(ReviewFlow flow) override { launched.push_back(flow); }
  void OpenInBrowser(const std::string& url) override { opened.push_back(url); }
  void CopyToClipboard(const std::string& text) override { copied.push_back(text); }
};

struct ScriptedLobby : LobbyMessages {
  std::string message, link;
  std::vector<std::string> sent;
  std::vector<std::function<void(bool, const std::string&)>> pending;

  std::string RecentMessage() const override { return message; }
  std::string CommunityLink() const override { return link; }
  void SendFeedback(const std::string& text, std::function<void(bool, const std::string&)> done) override {
    // This list keeps every text while pending shrinks with each answer, so their indexes stop
    // matching after the first Answer.
    sent.push_back(text);
    pending.push_back(std::move(done));
  }
  // Answers the oldest request still out.
  void Answer(bool delivered, const std::string& body) {
    // At least one request must be waiting, since front() on an empty vector is undefined.
    auto done = std::move(pending.front());
    // The entry is removed before the callback runs, so a callback that sends new feedback adds to
    // a list already in order.
    pending.erase(pending.begin());
    done(delivered, body);
  }
};

}  // namespace game::testing
