#pragma once
// The menu's and the dedicated server's requests to the lobby, sent through
// the world's HttpClient (they never block a frame; the callbacks run on the
// main thread). In the menu world it is also the popups' LobbyMessages: it
// keeps the announcement and the community link the menu fetched once per
// scene load, and sends the feedback.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/lobby/LobbyRequests.h"
#include "game/lobby/ServerInformation.h"
#include "game/services/LobbyMessages.h"

namespace engine {
class World;
}

namespace game {

class LobbyClient final : public LobbyMessages {
 public:
  LobbyClient(engine::World& world, std::string host, int port) : world_(world), host_(std::move(host)), port_(port) {}
  // Unregisters itself from the world it was installed in.
  ~LobbyClient() override;
  LobbyClient(const LobbyClient&) = delete;
  LobbyClient& operator=(const LobbyClient&) = delete;

  // Registers this client in its world as LobbyClient and LobbyMessages.
  void Install();

  const std::string& host() const { return host_; }
  int port() const { return port_; }

  // done(status, body): status 0 when no answer came.
  void AddServer(const ServerInformation& server, std::int32_t lastTimestamp,
                 std::function<void(int, const std::string&)> done);
  // Fetches the announcement and keeps it (RecentMessage); done(announcement
  // text, "" for none) once it arrived.
  void GetRecentMessage(const std::string& storedLanguage, std::function<void(const std::string&)> done);
  // Fetches the community link and keeps it (CommunityLink) when the lobby
  // sent an http or https link; done(link) only then.
  void GetCommunityLink(std::function<void(const std::string&)> done);
  // One feedback request at a time: a second one while one is on its way
  // sends nothing and returns false. done(delivered, body) on the main thread.
  bool TrySendFeedback(const std::string& text, std::function<void(bool, const std::string&)> done);
  bool feedbackInFlight() const { return state_->feedbackInFlight; }

  // LobbyMessages.
  std::string RecentMessage() const override { return state_->recentMessageText; }
  std::string CommunityLink() const override { return state_->discordLink; }
  void SendFeedback(const std::string& text, std::function<void(bool, const std::string&)> done) override;

 private:
  // Shared with the requests on their way, which may complete after a stop.
  struct State {
    bool feedbackInFlight = false;
    std::string recentMessageText;
    std::string discordLink;
  };
  engine::World& world_;
  std::string host_;
  int port_;
  bool installed_ = false;
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace game
