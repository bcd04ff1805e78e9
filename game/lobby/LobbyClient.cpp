/*
 * Sends the lobby requests through the world's HttpClient, with targets and answer readings taken
 * from LobbyRequests. The completion callbacks capture the shared state_ instead of this, so an
 * answer that arrives after the client is destroyed still writes to live memory. Install puts the
 * client in two world slots, and the destructor clears those it still holds.
 */
#include "game/lobby/LobbyClient.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/web/HttpClient.h"

namespace game {

using engine::web::HttpClient;
using engine::web::HttpResult;

// An installed client touches world_ here, so the world must outlive it.
LobbyClient::~LobbyClient() {
  if (!installed_) return;
  if (world_.Get<LobbyClient>() == this) world_.Set<LobbyClient>(nullptr);
  if (world_.Get<LobbyMessages>() == this) world_.Set<LobbyMessages>(nullptr);
}

void LobbyClient::Install() {
  world_.Set<LobbyClient>(this);
  world_.Set<LobbyMessages>(this);
  installed_ = true;
}

void LobbyClient::AddServer(const ServerInformation& server, std::int32_t lastTimestamp,
                            std::function<void(int, const std::string&)> done) {
  HttpClient::Of(world_).Get(host_, port_, AddServerTarget(server, lastTimestamp),
                             [done = std::move(done)](const HttpResult& r) {
                               // Without an answer the status is 0 and the error text takes the
                               // body's place.
                               if (done) done(r.status, r.status ? r.body : r.error);
                             });
}

void LobbyClient::GetRecentMessage(const std::string& storedLanguage, std::function<void(const std::string&)> done) {
  HttpClient::Of(world_).Get(host_, port_, RecentMessagesTarget(storedLanguage),
                             [state = state_, done = std::move(done)](const HttpResult& r) {
                               if (!r.ok())
                                 engine::Log::Info("lobby: no announcement (" +
                                                   (r.error.empty() ? "status " + std::to_string(r.status) : r.error) +
                                                   ")");
                               // A failed fetch also overwrites the kept text with an empty one,
                               // and done still runs.
                               state->recentMessageText = r.ok() ? ReadRecentMessage(r.body) : std::string();
                               if (done) done(state->recentMessageText);
                             });
}

void LobbyClient::GetCommunityLink(std::function<void(const std::string&)> done) {
  HttpClient::Of(world_).Get(host_, port_, "/get_discord_link",
                             [state = state_, done = std::move(done)](const HttpResult& r) {
                               // Unlike the announcement, a failed or unusable answer leaves the
                               // kept link as it was and done is not called.
                               if (!r.ok()) return;
                               auto link = ReadCommunityLink(r.body);
                               if (!link) return;
                               state->discordLink = *link;
                               if (done) done(*link);
                             });
}

bool LobbyClient::TrySendFeedback(const std::string& text, std::function<void(bool, const std::string&)> done) {
  if (state_->feedbackInFlight) return false;
  state_->feedbackInFlight = true;
  HttpClient::Of(world_).Get(host_, port_, FeedbackTarget(text),
                             [state = state_, done = std::move(done)](const HttpResult& r) {
                               // Cleared on success and failure alike, and before done runs, so
                               // done may itself send the next feedback.
                               state->feedbackInFlight = false;
                               if (done) done(r.ok(), r.ok() ? r.body : std::string());
                             });
  return true;
}

// When a request is already under way, done is dropped without being called.
void LobbyClient::SendFeedback(const std::string& text, std::function<void(bool, const std::string&)> done) {
  if (!TrySendFeedback(text, std::move(done))) engine::Log::Info("lobby: feedback is already on its way");
}

}  // namespace game
