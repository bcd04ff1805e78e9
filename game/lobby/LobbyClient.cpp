#include "game/lobby/LobbyClient.h"

#include "engine/web/HttpClient.h"

namespace game {

using engine::web::HttpClient;
using engine::web::HttpResult;

void LobbyClient::AddServer(const ServerInformation& server, std::int32_t lastTimestamp,
                            std::function<void(int, const std::string&)> done) {
  HttpClient::Of(world_).Get(host_, port_, AddServerTarget(server, lastTimestamp),
                             [done = std::move(done)](const HttpResult& r) {
                               if (done) done(r.status, r.status ? r.body : r.error);
                             });
}

void LobbyClient::GetRecentMessage(const std::string& storedLanguage, std::function<void(const std::string&)> done) {
  HttpClient::Of(world_).Get(host_, port_, RecentMessagesTarget(storedLanguage),
                             [done = std::move(done)](const HttpResult& r) {
                               if (done) done(r.ok() ? ReadRecentMessage(r.body) : std::string());
                             });
}

void LobbyClient::GetCommunityLink(std::function<void(const std::string&)> done) {
  HttpClient::Of(world_).Get(host_, port_, "/get_discord_link", [done = std::move(done)](const HttpResult& r) {
    if (!r.ok()) return;
    if (auto link = ReadCommunityLink(r.body); link && done) done(*link);
  });
}

bool LobbyClient::SendFeedback(const std::string& text, std::function<void(const FeedbackReply&)> done) {
  if (*feedbackInFlight_) return false;
  *feedbackInFlight_ = true;
  HttpClient::Of(world_).Get(host_, port_, FeedbackTarget(text),
                             [flag = feedbackInFlight_, done = std::move(done)](const HttpResult& r) {
                               *flag = false;
                               if (done) done(r.ok() ? ReadFeedbackReply(r.body) : FeedbackReply{});
                             });
  return true;
}

}  // namespace game
