/*
 * Answers the lobby's requests: Handle works out the sender, bounds and parses the target, and
 * picks one method by path. An announcement passes validation, rate limits and a check that its
 * sender may speak for the address before it reaches the store, while the server list comes from a
 * short-lived cache. The list cache, the rate table and the confirmations share mutex_, which is
 * released before the store, the resolver or the confirm callback is called, so slow work there
 * does not block other requests on the lock. Times are milliseconds from options_.clock, except in
 * ValidateAnnouncement, which takes seconds.
 */
#include "game/lobby/LobbyService.h"

#include <charconv>
#include <chrono>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/Utf8.h"
#include "engine/net/ServerQuery.h"
#include "engine/web/PercentEncoding.h"

namespace game {

namespace {

constexpr std::int64_t kMinuteMs = 60000;
constexpr std::int64_t kDaySeconds = 86400;
// A confirmed announced address stays trusted this long.
constexpr std::int64_t kConfirmationMs = 10 * kMinuteMs;
// The list body is built at most this often (the list changes every few seconds anyway).
constexpr std::int64_t kListCacheMs = 1000;

// Invalid UTF-8 becomes the replacement character; the library's default handler would throw on
// it.
std::string JsonString(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<std::int64_t> ParseInteger(const std::string& text) {
  std::int64_t value = 0;
  const char* end = text.data() + text.size();
  // The largest 64-bit value, 9223372036854775807, has 19 digits. A 19-digit number above it is
  // caught by from_chars as out of range, and the end check refuses trailing text such as "12x".
  if (text.empty() || text.size() > 19) return std::nullopt;
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

// Walks the name once, with label counting the characters since the last dot. Letters, digits and
// inner hyphens pass. A label that is empty, longer than 63 or has a hyphen at either end fails,
// so "a..b", "-a.b" and "a-.b" are refused, and so is a trailing dot, which leaves label at 0.
bool IsHostName(const std::string& text) {
  if (text.empty() || text.size() > 253) return false;
  std::size_t label = 0;
  char previous = '.';
  for (char c : text) {
    if (c == '.') {
      if (label == 0 || previous == '-') return false;
      label = 0;
    } else {
      const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
      if (!ok || (label == 0 && c == '-') || ++label > 63) return false;
    }
    previous = c;
  }
  return label > 0 && previous != '-';
}

// Wall-clock time, not a steady clock, because announcements carry a timestamp that is compared
// with it.
std::int64_t SystemMilliseconds() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

// Splits first and decodes afterwards, so an encoded & or = stays inside its value.
// "/x?a=1&&b&a=2" gives the path "/x", a as "1" and b as "": the empty pair is skipped and the
// second a ignored. On false, query may be partly filled. The path itself is not decoded.
bool ParseTarget(const std::string& target, std::string* path, std::map<std::string, std::string>* query) {
  const std::size_t mark = target.find('?');
  *path = target.substr(0, mark);
  query->clear();
  if (mark == std::string::npos) return true;
  const std::string_view rest = std::string_view(target).substr(mark + 1);
  std::size_t start = 0;
  // After a trailing & start equals the size; the pair is then empty and the loop ends.
  while (start <= rest.size()) {
    const std::size_t amp = rest.find('&', start);
    const std::string_view pair = rest.substr(start, amp == std::string_view::npos ? std::string_view::npos : amp - start);
    if (!pair.empty()) {
      const std::size_t eq = pair.find('=');
      auto key = engine::web::PercentDecode(pair.substr(0, eq));
      auto value = engine::web::PercentDecode(eq == std::string_view::npos ? std::string_view() : pair.substr(eq + 1));
      if (!key || !value) return false;
      query->emplace(std::move(*key), std::move(*value));  // the first of a repeated key counts
    }
    if (amp == std::string_view::npos) break;
    start = amp + 1;
  }
  return true;
}

// Removes tags, control characters, quotes, backslashes and bars, then trims, so " <b>Red</b>|1 "
// becomes "Red1". The bar has to go because ListBody separates servers with it.
std::string CleanServerName(const std::string& name) {
  std::string out;
  bool inTag = false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (inTag) {
      if (c == '>') inTag = false;
      continue;
    }
    // A < with no > after it stays as text; treated as a tag, it would swallow the rest of the
    // name.
    if (c == '<' && name.find('>', i) != std::string::npos) {
      inTag = true;
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"' || c == '\\' || c == '|') continue;
    out += c;
  }
  // Trimmed of surrounding spaces.
  const std::size_t first = out.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

// Returns the first failed check through reason, which is left untouched on success. The text in
// reason goes back to the sender as the answer's body.
std::optional<ServerInformation> ValidateAnnouncement(const std::map<std::string, std::string>& query,
                                                      std::int64_t nowSeconds, std::string* reason) {
  auto fail = [&](const std::string& why) {
    *reason = why;
    return std::nullopt;
  };
  // Must come first: the query.at calls below throw on a missing key.
  for (const char* key : {"address", "port", "server_name", "game_mode", "map_id", "current_players", "last_timestamp"})
    if (!query.count(key)) return fail(std::string("missing ") + key);
  auto integer = [&](const char* key, std::int64_t min, std::int64_t max, std::int64_t* out) {
    auto v = ParseInteger(query.at(key));
    if (!v || *v < min || *v > max) return false;
    *out = *v;
    return true;
  };
  ServerInformation s;
  s.address = query.at("address");
  if (!engine::net::IsIpAddress(s.address) && !IsHostName(s.address)) return fail("address must be a host name or an IP address");
  std::int64_t n = 0;
  if (!integer("port", 1, 65535, &n)) return fail("port must be 1 to 65535");
  s.port = static_cast<std::int32_t>(n);
  const std::string& name = query.at("server_name");
  // The limit counts the raw bytes, tags included, while emptiness is tested after cleaning, so
  // "<b></b>" is refused.
  if (name.size() > 64) return fail("server_name must be at most 64 bytes");
  if (!engine::IsValidUtf8(name)) return fail("server_name must be valid UTF-8");
  s.serverName = CleanServerName(name);
  if (s.serverName.empty()) return fail("server_name is empty");
  if (!integer("game_mode", 0, 2, &n)) return fail("game_mode must be 0, 1 or 2");
  s.gameMode = static_cast<std::int32_t>(n);
  s.mapId = query.at("map_id");
  if (s.mapId.empty() || s.mapId.size() > 32) return fail("map_id must be 1 to 32 characters");
  for (char c : s.mapId)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
      return fail("map_id may hold only a-z, 0-9, _ and -");
  if (!integer("current_players", 0, 999, &n)) return fail("current_players must be 0 to 999");
  s.currentPlayers = static_cast<std::int32_t>(n);
  // The timestamp is only checked here; it is not part of the returned server.
  if (!integer("last_timestamp", nowSeconds - kDaySeconds, nowSeconds + kDaySeconds, &n))
    return fail("last_timestamp must be within a day of now");
  return s;
}

LobbyService::LobbyService(LobbyStore& store, Options options) : store_(store), options_(std::move(options)) {
  if (!options_.clock) options_.clock = SystemMilliseconds;
}

// Joins the servers' JSON with bars and encodes the whole as one JSON string, so the body is a
// quoted string and not an array. No servers gives an empty body, without quotes.
std::string LobbyService::ListBody(const std::vector<ServerInformation>& servers) {
  if (servers.empty()) return "";
  std::string joined;
  for (const ServerInformation& s : servers) {
    if (!joined.empty()) joined += '|';
    joined += s.ToJson();
  }
  return JsonString(joined);
}

std::string LobbyService::SenderOf(const LobbyRequest& request) const {
  if (!options_.trustProxy || request.forwardedFor.empty()) return request.sender;
  const std::size_t comma = request.forwardedFor.rfind(',');
  std::string last = comma == std::string::npos ? request.forwardedFor : request.forwardedFor.substr(comma + 1);
  const std::size_t first = last.find_first_not_of(' ');
  last = first == std::string::npos ? "" : last.substr(first, last.find_last_not_of(' ') - first + 1);
  return engine::net::IsIpAddress(last) ? last : request.sender;
}

LobbyResponse LobbyService::Refuse(int status, const std::string& reason, const LobbyRequest& request,
                                   const std::string& sender) {
  // Logs at most 64 bytes of the path and leaves out the query, which can hold a player's
  // feedback. Without a question mark find returns npos, and the minimum is 64.
  const std::string path = request.target.substr(0, std::min<std::size_t>(request.target.find('?'), 64));
  std::string shown;
  // Control characters would let a request break the log line.
  for (char c : path) shown += (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '?' : c;
  engine::Log::Warning("lobby: refused " + shown + " from " + sender + ": " + std::to_string(status) + " " + reason);
  return {status, reason};
}

LobbyResponse LobbyService::Handle(const LobbyRequest& request) {
  const std::string sender = SenderOf(request);
  // Checked before parsing, so an oversized target costs no decoding.
  if (request.target.size() > options_.limits.maxTargetBytes) return Refuse(414, "request too long", request, sender);
  std::string path;
  std::map<std::string, std::string> query;
  if (!ParseTarget(request.target, &path, &query)) return Refuse(400, "malformed percent-encoding", request, sender);
  if (path == "/get_servers") return GetServers();
  if (path == "/add_server") {
    LobbyResponse r = AddServer(query, sender);
    return r.status == 200 ? r : Refuse(r.status, r.body, request, sender);
  }
  if (path == "/get_recent_messages") return RecentMessages(query);
  if (path == "/get_discord_link") return DiscordLink();
  if (path == "/send_feedback") {
    LobbyResponse r = SendFeedback(query, sender);
    return r.status == 200 ? r : Refuse(r.status, r.body, request, sender);
  }
  return Refuse(404, "no such request", request, sender);
}

LobbyResponse LobbyService::GetServers() {
  const std::int64_t now = options_.clock();
  {
    std::lock_guard lock(mutex_);
    // A list built at 5000 ms serves requests up to 5999. The last condition forces a rebuild when
    // the clock has been set back, which would otherwise keep an old list for as long as the step.
    const bool fresh = listCacheAt_ >= 0 && !listStale_ && now - listCacheAt_ < kListCacheMs && now >= listCacheAt_;
    // While one request rebuilds, others get the previous list. Before the first list exists there
    // is nothing to hand out, so each of them builds its own.
    if (fresh || (listRebuilding_ && listCacheAt_ >= 0)) return {200, listCache_};
    listRebuilding_ = true;
  }
  std::string body = ListBody(store_.Servers(now));
  std::lock_guard lock(mutex_);
  listRebuilding_ = false;
  listStale_ = false;
  listCache_ = body;
  listCacheAt_ = now;
  return {200, std::move(body)};
}

// Tells whether one more event fits, after dropping those 60 seconds old or older. It does not
// record the event: the caller must hold mutex_ and append now itself once its checks have passed.
// A limit of 0 switches that check off.
bool LobbyService::Allow(const std::string& key, int perMinute, double minIntervalSeconds, std::int64_t now) {
  std::deque<std::int64_t>& times = recent_[key];
  while (!times.empty() && times.front() <= now - kMinuteMs) times.pop_front();
  if (minIntervalSeconds > 0 && !times.empty() && now - times.back() < static_cast<std::int64_t>(minIntervalSeconds * 1000))
    return false;
  if (perMinute > 0 && static_cast<int>(times.size()) >= perMinute) return false;
  return true;
}

// Decides whether sender may announce this address, trying the cheapest proof first: a remembered
// confirmation, the same address, a resolved name, then the confirm callback. Only success is
// remembered, for ten minutes and for this sender, address and port together; a failure is tried
// again at the next announcement.
bool LobbyService::Trusted(const ServerInformation& server, const std::string& sender, std::int64_t now) {
  const std::string key = sender + " " + server.address + ":" + std::to_string(server.port);
  {
    std::lock_guard lock(mutex_);
    auto it = confirmed_.find(key);
    if (it != confirmed_.end() && it->second > now) return true;
  }
  bool trusted = server.address == sender;
  if (!trusted && options_.resolve)
    for (const std::string& ip : options_.resolve(server.address))
      if (ip == sender) trusted = true;
  // Another address: only when the server there answers its game port.
  if (!trusted && options_.confirm) trusted = options_.confirm(server.address, server.port);
  if (trusted) {
    std::lock_guard lock(mutex_);
    confirmed_[key] = now + kConfirmationMs;
  }
  return trusted;
}

LobbyResponse LobbyService::AddServer(const std::map<std::string, std::string>& query, const std::string& sender) {
  const std::int64_t now = options_.clock();
  std::string reason;
  auto server = ValidateAnnouncement(query, now / 1000, &reason);
  if (!server) return {400, reason};
  const LobbyLimits& limits = options_.limits;
  // The prefixes "s ", "a " and "f " keep server, sender and feedback counts apart in the one
  // recent_ table.
  const std::string serverKey = "s " + sender + " " + server->address + ":" + std::to_string(server->port);
  const std::string senderKey = "a " + sender;
  {
    std::lock_guard lock(mutex_);
    // Forget quiet senders now and then, so the table stays small.
    if (now - lastSweep_ > kMinuteMs) {
      lastSweep_ = now;
      for (auto it = recent_.begin(); it != recent_.end();) {
        while (!it->second.empty() && it->second.front() <= now - kMinuteMs) it->second.pop_front();
        it = it->second.empty() ? recent_.erase(it) : std::next(it);
      }
      for (auto it = confirmed_.begin(); it != confirmed_.end();) it = it->second <= now ? confirmed_.erase(it) : std::next(it);
    }
    // Both limits are tested before either is recorded, so a refused announcement does not
    // lengthen the sender's wait.
    if (!Allow(serverKey, 0, limits.announceIntervalSeconds, now)) return {429, "at most one announcement per server every 5 s"};
    if (!Allow(senderKey, limits.announcesPerMinute, 0, now)) return {429, "too many announcements from this address"};
    // Recorded before the Trusted check, so announcements that fail it count too and the limits
    // also bound how often it runs.
    recent_[serverKey].push_back(now);
    recent_[senderKey].push_back(now);
  }
  if (!Trusted(*server, sender, now))
    return {403, "the server at " + server->address + ":" + std::to_string(server->port) + " does not answer"};
  // A refusal by the store leaves the cached list valid; only a stored server marks it stale.
  switch (store_.PutServer(*server, now, limits.maxServers)) {
    case LobbyStore::PutResult::Stored:
      break;
    case LobbyStore::PutResult::Full:
      return {429, "the list is full"};
    case LobbyStore::PutResult::Failed:
      return {503, "storage unavailable"};
  }
  std::lock_guard lock(mutex_);
  listStale_ = true;  // this process's own change shows at the next list
  return {200, JsonString("ok")};
}

LobbyResponse LobbyService::RecentMessages(const std::map<std::string, std::string>& query) {
  auto it = query.find("language");
  // A missing or empty language means English, and a language without a message falls back to the
  // English one. With neither, the body is empty.
  const std::string language = it == query.end() || it->second.empty() ? "English" : it->second;
  auto text = store_.Message(language);
  if (!text && language != "English") text = store_.Message("English");
  return {200, text ? JsonString(*text) : ""};
}

LobbyResponse LobbyService::DiscordLink() {
  auto link = store_.Link();
  // A stored link wins even when it is empty, which gives an empty body; the default applies only
  // when the store has none.
  const std::string& chosen = link ? *link : options_.defaultLink;
  return {200, chosen.empty() ? "" : JsonString(chosen)};
}

LobbyResponse LobbyService::SendFeedback(const std::map<std::string, std::string>& query, const std::string& sender) {
  auto it = query.find("text");
  if (it == query.end() || it->second.empty()) return {400, "missing text"};
  if (it->second.size() > options_.limits.feedbackBytes) return {429, "feedback is limited to 2000 bytes"};
  if (!engine::IsValidUtf8(it->second)) return {400, "text must be valid UTF-8"};
  const std::int64_t now = options_.clock();
  {
    std::lock_guard lock(mutex_);
    const std::string key = "f " + sender;
    // Reached only by well-formed text, so refused input does not use up the allowance. A message
    // the store then fails to keep has already been counted.
    if (!Allow(key, options_.limits.feedbackPerMinute, 0, now)) return {429, "too much feedback from this address"};
    recent_[key].push_back(now);
  }
  if (!store_.AddFeedback({now, sender, it->second})) return {503, "storage unavailable"};
  return {200, JsonString("ok")};
}

}  // namespace game
