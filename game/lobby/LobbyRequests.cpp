/*
 * Builds the request targets for the lobby and reads its answers, as pure text functions with no
 * state. Free text is percent-encoded so that characters such as & cannot split a query; numbers
 * go in as they are.
 */
#include "game/lobby/LobbyRequests.h"

#include "engine/core/Json.h"
#include "engine/web/PercentEncoding.h"
#include "game/services/WebLink.h"

namespace game {

using engine::web::PercentEncode;

std::string AddServerTarget(const ServerInformation& s, std::int32_t lastTimestamp) {
  return "/add_server?address=" + PercentEncode(s.address) + "&port=" + std::to_string(s.port) +
         "&server_name=" + PercentEncode(s.serverName) + "&game_mode=" + std::to_string(s.gameMode) +
         "&map_id=" + PercentEncode(s.mapId) + "&current_players=" + std::to_string(s.currentPlayers) +
         "&last_timestamp=" + std::to_string(lastTimestamp);
}

std::string RecentMessagesTarget(const std::string& storedLanguage) {
  return "/get_recent_messages?language=" + PercentEncode(storedLanguage.empty() ? "English" : storedLanguage);
}

std::string FeedbackTarget(const std::string& text) { return "/send_feedback?text=" + PercentEncode(text); }

std::string ReadRecentMessage(std::string_view body) {
  if (body.empty()) return "";
  // With exceptions off, bad JSON gives a discarded value that is not a string. A quoted text
  // holding a raw line break therefore falls through to the line that cuts the outer characters.
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_string()) return j.get<std::string>();
  return body.size() >= 2 ? std::string(body.substr(1, body.size() - 2)) : std::string();
}

std::optional<std::string> ReadCommunityLink(std::string_view body) {
  std::string link;
  for (char c : body)
    if (c != '"') link += c;
  if (!WebLink::IsWebLink(link)) return std::nullopt;
  return link;
}

}  // namespace game
