#include "game/lobby/LobbyRequests.h"

#include <cctype>
#include <charconv>

#include "engine/core/Json.h"
#include "engine/web/PercentEncoding.h"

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
  nlohmann::json j = nlohmann::json::parse(body, nullptr, false);
  if (j.is_string()) return j.get<std::string>();
  return body.size() >= 2 ? std::string(body.substr(1, body.size() - 2)) : std::string();
}

bool IsOpenableLink(std::string_view link) {
  auto startsWith = [&](std::string_view prefix) {
    if (link.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(link[i])) != prefix[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  for (char c : link)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;  // no spaces or control characters
  return true;
}

std::optional<std::string> ReadCommunityLink(std::string_view body) {
  std::string link;
  for (char c : body)
    if (c != '"') link += c;
  if (!IsOpenableLink(link)) return std::nullopt;
  return link;
}

FeedbackReply ReadFeedbackReply(std::string_view body) {
  if (body == "\"ok\"") return {true, 0};
  std::int32_t n = 0;
  const char* end = body.data() + body.size();
  auto [ptr, ec] = std::from_chars(body.data(), end, n);
  if (body.empty() || ec != std::errc() || ptr != end) return {false, 0};
  return {true, n > 0 ? n : 0};
}

}  // namespace game
