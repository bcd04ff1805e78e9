#pragma once
// What the menu's popups ask of the lobby client (game/lobby implements it
// and registers it in the menu world as LobbyMessages):
// - RecentMessage: the latest announcement as kept by the menu's request
//   (quotes already dropped), "" when there is none;
// - CommunityLink: the community chat link from the lobby, "" when it sent
//   none (the popup then opens the "lobby.community_link" setting);
// - SendFeedback: sends the feedback request with the text and calls `done`
//   on the main thread with the response body, or with delivered = false
//   when the request failed. FeedbackReply reads the body.
#include <functional>
#include <string>

namespace game {

class LobbyMessages {
 public:
  virtual ~LobbyMessages() = default;
  virtual std::string RecentMessage() const = 0;
  virtual std::string CommunityLink() const = 0;
  virtual void SendFeedback(const std::string& text,
                            std::function<void(bool delivered, const std::string& body)> done) = 0;
};

}  // namespace game
