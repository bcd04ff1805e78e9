#pragma once
// One announced server as the lobby lists it and the browser reads it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ServerInformation {
  std::string address;           // where clients connect (and what they ping)
  std::string serverName;
  std::int32_t port = 0;
  std::int32_t gameMode = 0;     // GameMode value
  std::string mapId;
  std::int32_t currentPlayers = 0;

  // Compact JSON with the member names as keys.
  std::string ToJson() const;
  // Reads a JSON object, matching keys to member names (others are ignored,
  // absent ones keep their defaults). nullopt with *error set when the text
  // is not a JSON object or a member has the wrong type or range.
  static std::optional<ServerInformation> FromJson(std::string_view text, std::string* error);

  bool operator==(const ServerInformation&) const = default;
};

// The browser's reading of a /get_servers body: line feeds and backslashes
// removed, the outer quotes dropped, split at "|", each piece read as a
// record, then ordered by player count, largest first (ties keep the
// response's order). An empty body gives no records; a piece that cannot be
// read fails the whole list (nullopt, *error set).
std::optional<std::vector<ServerInformation>> ReadServerList(std::string_view body, std::string* error,
                                                             std::string* cleaned = nullptr);

}  // namespace game
