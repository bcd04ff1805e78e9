/*
 * Turns one server record into JSON and back, and reads the browser's whole list out of a response
 * body. ReadServerList undoes the string quoting, cuts the text at the bars and passes each piece
 * to FromJson, whose first failure ends the reading. Failures come back as nullopt plus an
 * optional error text, and no state is kept between calls.
 */
#include "game/lobby/ServerInformation.h"

#include <algorithm>
#include <limits>

#include "engine/core/Json.h"

namespace game {

std::string ServerInformation::ToJson() const {
  nlohmann::json j = {{"address", address},   {"serverName", serverName}, {"port", port},
                      {"gameMode", gameMode}, {"mapId", mapId},           {"currentPlayers", currentPlayers}};
  // With the replace handler, bytes that are not UTF-8 come out as the replacement character; the
  // default handler would throw on them.
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<ServerInformation> ServerInformation::FromJson(std::string_view text, std::string* error) {
  // With exceptions turned off, malformed text gives a discarded value, which the next test
  // catches.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    if (error) *error = "not a JSON object: " + std::string(text.substr(0, 200));
    return std::nullopt;
  }
  ServerInformation out;
  // Every member is still read after a problem, so with several bad members the last one is
  // reported.
  std::string problem;
  auto readText = [&](const char* key, std::string& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_string()) problem = std::string(key) + " must be a string";
    else field = it->get<std::string>();
  };
  auto readInt = [&](const char* key, std::int32_t& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (!it->is_number_integer()) {
      problem = std::string(key) + " must be an integer";
      return;
    }
    const auto v = it->get<std::int64_t>();
    // Unsigned values are tested before v is trusted: 18446744073709551615 would read as -1 in v
    // and pass the signed range test.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int32_t>::max())) {
      problem = std::string(key) + " is out of range";
    } else if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
      problem = std::string(key) + " is out of range";
    } else {
      field = static_cast<std::int32_t>(v);
    }
  };
  readText("address", out.address);
  readText("serverName", out.serverName);
  readInt("port", out.port);
  readInt("gameMode", out.gameMode);
  readText("mapId", out.mapId);
  readInt("currentPlayers", out.currentPlayers);
  if (!problem.empty()) {
    if (error) *error = problem;
    return std::nullopt;
  }
  return out;
}

std::optional<std::vector<ServerInformation>> ReadServerList(std::string_view body, std::string* error,
                                                             std::string* cleaned) {
  std::vector<ServerInformation> out;
  if (body.empty()) return out;
  std::string text;
  text.reserve(body.size());
  for (char c : body)
    if (c != '\n' && c != '\\') text += c;
  // The body is a JSON string literal: its quotes go.
  text = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
  // Handed out before any piece is parsed, so the caller has the text even when the list fails.
  if (cleaned) *cleaned = text;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = text.find('|', start);
    // Without a further bar the piece runs to the end. A bar at the very end leaves an empty last
    // piece, which FromJson rejects.
    const std::string_view piece = std::string_view(text).substr(start, bar == std::string::npos ? std::string::npos : bar - start);
    auto record = ServerInformation::FromJson(piece, error);
    if (!record) return std::nullopt;
    out.push_back(std::move(*record));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  std::stable_sort(out.begin(), out.end(),
                   [](const ServerInformation& a, const ServerInformation& b) { return a.currentPlayers > b.currentPlayers; });
  return out;
}

}  // namespace game
