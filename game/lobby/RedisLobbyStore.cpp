#include "game/lobby/RedisLobbyStore.h"

#include <algorithm>

#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/store/RedisConnection.h"

namespace game {

using engine::store::RedisReply;

namespace {
const std::string kServers = "tarnova:servers";
const std::string kMessages = "tarnova:messages";
const std::string kLink = "tarnova:link";
const std::string kFeedback = "tarnova:feedback";

std::string Key(const ServerInformation& s) { return s.address + ":" + std::to_string(s.port); }

// A stored entry: the record and its times.
struct Entry {
  std::string key;
  ServerInformation server;
  std::int64_t seen = 0;
  std::int64_t firstSeen = 0;
};

std::optional<Entry> ReadEntry(const std::string& key, const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("record") || !j["record"].is_string() || !j.value("seen", nlohmann::json()).is_number_integer() ||
      !j.value("first", nlohmann::json()).is_number_integer())
    return std::nullopt;
  auto server = ServerInformation::FromJson(j["record"].get<std::string>(), nullptr);
  if (!server) return std::nullopt;
  return Entry{key, std::move(*server), j["seen"].get<std::int64_t>(), j["first"].get<std::int64_t>()};
}

bool Failed(const RedisReply& r) {
  if (r.type != RedisReply::Type::Error) return false;
  engine::Log::Error("lobby Redis: " + r.text);
  return true;
}
}  // namespace

std::unique_ptr<RedisLobbyStore> RedisLobbyStore::Connect(const std::string& host, int port, std::string* error) {
  auto c = engine::store::RedisConnection::Connect(host, port, 2.0, error);
  if (!c) return nullptr;
  const RedisReply pong = c->Command({"PING"});
  if (pong.type == RedisReply::Type::Error) {
    if (error) *error = "Redis at " + host + ":" + std::to_string(port) + " does not answer: " + pong.text;
    return nullptr;
  }
  return std::unique_ptr<RedisLobbyStore>(new RedisLobbyStore(std::move(c)));
}

RedisLobbyStore::RedisLobbyStore(std::unique_ptr<engine::store::RedisConnection> c) : redis_(std::move(c)) {}
RedisLobbyStore::~RedisLobbyStore() = default;

LobbyStore::PutResult RedisLobbyStore::PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) {
  std::lock_guard lock(mutex_);
  const std::string key = Key(server);
  auto replies = redis_->Pipeline({{"HGET", kServers, key}, {"HLEN", kServers}});
  if (Failed(replies[0]) || Failed(replies[1])) return PutResult::Failed;
  std::int64_t firstSeen = nowMs;
  std::optional<Entry> old;
  if (replies[0].type == RedisReply::Type::String) old = ReadEntry(key, replies[0].text);
  if (old && old->seen >= nowMs - kExpiryMs) {
    firstSeen = old->firstSeen;
  } else if (replies[1].integer >= maxServers) {
    // The hash may still hold expired entries: count the live ones.
    std::int64_t live = 0;
    const RedisReply all = redis_->Command({"HGETALL", kServers});
    for (std::size_t i = 0; i + 1 < all.elements.size(); i += 2)
      if (auto e = ReadEntry(all.elements[i].text, all.elements[i + 1].text); e && e->seen >= nowMs - kExpiryMs) ++live;
    if (live >= maxServers) return PutResult::Full;
  }
  const nlohmann::json value = {{"record", server.ToJson()}, {"seen", nowMs}, {"first", firstSeen}};
  const RedisReply set = redis_->Command({"HSET", kServers, key, value.dump()});
  return Failed(set) ? PutResult::Failed : PutResult::Stored;
}

std::vector<ServerInformation> RedisLobbyStore::Servers(std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  std::vector<ServerInformation> out;
  const RedisReply all = redis_->Command({"HGETALL", kServers});
  if (Failed(all)) return out;
  std::vector<Entry> live;
  std::vector<std::string> expired;
  for (std::size_t i = 0; i + 1 < all.elements.size(); i += 2) {
    auto e = ReadEntry(all.elements[i].text, all.elements[i + 1].text);
    if (e && e->seen >= nowMs - kExpiryMs) live.push_back(std::move(*e));
    else expired.push_back(all.elements[i].text);
  }
  // Expired or unreadable entries are removed at most once a second.
  if (!expired.empty() && nowMs - lastPurgeMs_ >= 1000) {
    lastPurgeMs_ = nowMs;
    std::vector<std::string> command = {"HDEL", kServers};
    command.insert(command.end(), expired.begin(), expired.end());
    redis_->Command(command);
  }
  std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
    return a.firstSeen != b.firstSeen ? a.firstSeen < b.firstSeen : a.key < b.key;
  });
  for (Entry& e : live) out.push_back(std::move(e.server));
  return out;
}

bool RedisLobbyStore::SetMessage(const std::string& language, const std::string& text) {
  std::lock_guard lock(mutex_);
  return !Failed(redis_->Command({"HSET", kMessages, language, text}));
}

std::optional<std::string> RedisLobbyStore::Message(const std::string& language) {
  std::lock_guard lock(mutex_);
  const RedisReply r = redis_->Command({"HGET", kMessages, language});
  if (Failed(r) || r.type != RedisReply::Type::String) return std::nullopt;
  return r.text;
}

bool RedisLobbyStore::SetLink(const std::string& link) {
  std::lock_guard lock(mutex_);
  return !Failed(redis_->Command({"SET", kLink, link}));
}

std::optional<std::string> RedisLobbyStore::Link() {
  std::lock_guard lock(mutex_);
  const RedisReply r = redis_->Command({"GET", kLink});
  if (Failed(r) || r.type != RedisReply::Type::String) return std::nullopt;
  return r.text;
}

bool RedisLobbyStore::AddFeedback(const FeedbackEntry& e) {
  std::lock_guard lock(mutex_);
  const nlohmann::json line = {{"at", e.at}, {"sender", e.sender}, {"text", e.text}};
  return !Failed(redis_->Command({"RPUSH", kFeedback, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}));
}

std::vector<FeedbackEntry> RedisLobbyStore::Feedback() {
  std::lock_guard lock(mutex_);
  std::vector<FeedbackEntry> out;
  const RedisReply r = redis_->Command({"LRANGE", kFeedback, "0", "-1"});
  if (Failed(r)) return out;
  for (const RedisReply& item : r.elements) {
    nlohmann::json j = nlohmann::json::parse(item.text, nullptr, false);
    if (!j.is_object()) continue;
    try {
      out.push_back({j.value("at", std::int64_t{0}), j.value("sender", std::string()), j.value("text", std::string())});
    } catch (const nlohmann::json::exception&) {
      // a line of another shape: skipped
    }
  }
  return out;
}

}  // namespace game
