#pragma once
// The menu's and the dedicated server's requests to the lobby, sent through
// the world's HttpClient (they never block a frame; the callbacks run on the
// main thread).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "game/lobby/LobbyRequests.h"
#include "game/lobby/ServerInformation.h"

namespace engine {
class World;
}

namespace game {

class LobbyClient {
 public:
  LobbyClient(engine::World& world, std::string host, int port) : world_(world), host_(std::move(host)), port_(port) {}

  // done(status, body): status 0 when no answer came.
  void AddServer(const ServerInformation& server, std::int32_t lastTimestamp,
                 std::function<void(int, const std::string&)> done);
  // done(announcement text, "" for none).
  void GetRecentMessage(const std::string& storedLanguage, std::function<void(const std::string&)> done);
  // done(link) only when the lobby sent an http or https link.
  void GetCommunityLink(std::function<void(const std::string&)> done);
  // One feedback request at a time: a second click while one is on its way
  // sends nothing and returns false. done gets the reading of the answer.
  bool SendFeedback(const std::string& text, std::function<void(const FeedbackReply&)> done);
  bool feedbackInFlight() const { return *feedbackInFlight_; }

 private:
  engine::World& world_;
  std::string host_;
  int port_;
  std::shared_ptr<bool> feedbackInFlight_ = std::make_shared<bool>(false);
};

}  // namespace game
