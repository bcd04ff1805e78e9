#pragma once
// The lobby requests as the game sends them and the readings of their
// answers. Query values are percent-encoded (RFC 3986).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "game/lobby/ServerInformation.h"

namespace game {

// "/add_server?address=...&port=...&server_name=...&game_mode=...&map_id=...
// &current_players=...&last_timestamp=...".
std::string AddServerTarget(const ServerInformation& server, std::int32_t lastTimestamp);
// "/get_recent_messages?language=" and the stored language, "English" when empty.
std::string RecentMessagesTarget(const std::string& storedLanguage);
// "/send_feedback?text=" and the text.
std::string FeedbackTarget(const std::string& text);

// The announcement in a /get_recent_messages body: the JSON string's text
// (its escapes decoded), or, for a body that is not a JSON string, the body
// without its first and last character. "" for no announcement.
std::string ReadRecentMessage(std::string_view body);
// The community link in a /get_discord_link body (its quotes removed), or
// nullopt when it is not an http or https link (WebLink::IsWebLink; the
// built-in link stays). A feedback answer is read by FeedbackReply.
std::optional<std::string> ReadCommunityLink(std::string_view body);

}  // namespace game
