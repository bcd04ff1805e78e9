/*
 * Every operation borrows a pooled connection through With, sends one command and turns the reply
 * into a plain value. Failed logs an error reply, and the caller then gets false, nullopt, an
 * empty vector or PutResult::Failed. Connect has to fill the pool and load the put script before
 * the store is handed out, because PutServer runs that script by its hash. The script writes
 * entries with the fields record, seen and first, and ReadEntry reads the same names back for
 * Servers, so both sides must change together.
 */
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

// Used as the hash field, so a second announcement of the same address and port overwrites the
// first even when the server's name has changed.
std::string Key(const ServerInformation& s) { return s.address + ":" + std::to_string(s.port); }

// A stored entry: the record and its times.
struct Entry {
  std::string key;
  ServerInformation server;
  // Time of the latest announcement in milliseconds; it alone decides whether the entry is still
  // live.
  std::int64_t seen = 0;
  // Start of the current unbroken listing. The script carries it over on refresh and resets it
  // once the entry has expired.
  std::int64_t firstSeen = 0;
};

// Parsing runs with exceptions off, so broken text gives a value that is not an object and ends as
// nullopt. The null default makes a missing time fail the integer check instead of throwing.
std::optional<Entry> ReadEntry(const std::string& key, const std::string& text) {
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object() || !j.contains("record") || !j["record"].is_string() || !j.value("seen", nlohmann::json()).is_number_integer() ||
      !j.value("first", nlohmann::json()).is_number_integer())
    return std::nullopt;
  auto server = ServerInformation::FromJson(j["record"].get<std::string>(), nullptr);
  if (!server) return std::nullopt;
  return Entry{key, std::move(*server), j["seen"].get<std::int64_t>(), j["first"].get<std::int64_t>()};
}

// Only an error reply counts. The nil reply for a missing key passes as no failure, which is why
// Message and Link also test for String.
bool Failed(const RedisReply& r) {
  if (r.type != RedisReply::Type::Error) return false;
  engine::Log::Error("lobby Redis: " + r.text);
  return true;
}
}  // namespace

// Lists or refreshes one server: KEYS[1] the hash; ARGV key, record, now,
// expiry, limit. 1 stored, 0 full.
const char* kPutScript = R"lua(
local old = redis.call('HGET', KEYS[1], ARGV[1])
local now = tonumber(ARGV[3])
local expiry = tonumber(ARGV[4])
local first = now
local live = false
if old then
  local ok, e = pcall(cjson.decode, old)
  if ok and type(e) == 'table' and tonumber(e.seen) and tonumber(e.first) and tonumber(e.seen) >= now - expiry then
    first = tonumber(e.first)
    live = true
  end
end
if not live and redis.call('HLEN', KEYS[1]) >= tonumber(ARGV[5]) then
  local count = 0
  for _, v in ipairs(redis.call('HVALS', KEYS[1])) do
    local ok, e = pcall(cjson.decode, v)
    if ok and type(e) == 'table' and tonumber(e.seen) and tonumber(e.seen) >= now - expiry then count = count + 1 end
  end
  if count >= tonumber(ARGV[5]) then return 0 end
end
redis.call('HSET', KEYS[1], ARGV[1], cjson.encode({record = ARGV[2], seen = now, first = first}))
return 1
)lua";

// The lock is held only to take and return a connection, not while fn talks to Redis, so up to
// kConnections commands run at once. fn must return a value and must not call With itself: nested
// borrowers could hold every connection while waiting for another.
template <class Fn>
auto RedisLobbyStore::With(Fn fn) {
  engine::store::RedisConnection* c = nullptr;
  {
    std::unique_lock lock(poolMutex_);
    // The predicate is tested again after each wake-up, since another thread may have taken the
    // freed connection first.
    poolFreed_.wait(lock, [this] { return !idle_.empty(); });
    c = idle_.back();
    idle_.pop_back();
  }
  auto result = fn(*c);
  {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(c);
  }
  poolFreed_.notify_one();
  return result;
}

// One failed connection abandons the whole store; the local unique_ptr then frees those already
// opened.
std::unique_ptr<RedisLobbyStore> RedisLobbyStore::Connect(const std::string& host, int port, std::string* error) {
  auto store = std::unique_ptr<RedisLobbyStore>(new RedisLobbyStore());
  for (int i = 0; i < kConnections; ++i) {
    auto c = engine::store::RedisConnection::Connect(host, port, 2.0, error);
    if (!c) return nullptr;
    // idle_ only borrows the pointer while connections_ owns the object; moving the unique_ptr
    // leaves the connection at the same address.
    store->idle_.push_back(c.get());
    store->connections_.push_back(std::move(c));
  }
  // Redis keeps loaded scripts per server, not per connection, so loading once serves the whole
  // pool. Going round With is fine here because no other thread has the store yet.
  const RedisReply load = store->connections_[0]->Command({"SCRIPT", "LOAD", kPutScript});
  if (load.type != RedisReply::Type::String) {
    if (error) *error = "Redis at " + host + ":" + std::to_string(port) + " does not answer: " + load.text;
    return nullptr;
  }
  store->putScriptSha_ = load.text;
  return store;
}

// Defined here because the header only forward-declares RedisConnection, and unique_ptr needs the
// complete type to delete it.
RedisLobbyStore::~RedisLobbyStore() = default;

// The script checks and writes in one atomic step. With expiry 30000, an entry seen at 100000 is
// live at 130000 and keeps its first time; at 130001 it counts as new. A live server is refreshed
// even when the list is full. For others the cheap HLEN is tried first, and live entries are
// counted only when it reaches the limit: with limit 2 and two entries, one expired, the count is
// 1 and the server is stored.
LobbyStore::PutResult RedisLobbyStore::PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) {
  // The script reads these by position as ARGV[1] to ARGV[5], so the order is fixed.
  const std::vector<std::string> args = {Key(server), server.ToJson(), std::to_string(nowMs), std::to_string(kExpiryMs),
                                         std::to_string(maxServers)};
  const RedisReply r = With([&](engine::store::RedisConnection& c) {
    // The "1" tells Redis that one key name follows, which makes kServers KEYS[1] and the rest
    // ARGV.
    std::vector<std::string> command = {"EVALSHA", putScriptSha_, "1", kServers};
    command.insert(command.end(), args.begin(), args.end());
    RedisReply reply = c.Command(command);
    // A restarted Redis has forgotten the script: send it whole.
    if (reply.type == RedisReply::Type::Error && reply.text.rfind("NOSCRIPT", 0) == 0) {
      // EVAL takes the same arguments after the script, so only the first two items change.
      // NOSCRIPT means nothing ran, so sending again cannot store twice, and EVAL also caches the
      // script for later EVALSHA calls.
      command[0] = "EVAL";
      command[1] = kPutScript;
      reply = c.Command(command);
    }
    return reply;
  });
  if (Failed(r)) return PutResult::Failed;
  return r.integer == 1 ? PutResult::Stored : PutResult::Full;
}

// A Redis error gives an empty list, which the caller cannot tell from a lobby without servers.
std::vector<ServerInformation> RedisLobbyStore::Servers(std::int64_t nowMs) {
  std::vector<ServerInformation> out;
  const RedisReply all = With([](engine::store::RedisConnection& c) { return c.Command({"HGETALL", kServers}); });
  if (Failed(all)) return out;
  std::vector<Entry> live;
  std::vector<std::string> expired;
  // HGETALL answers field, value, field, value; the bound i + 1 also covers an empty reply.
  for (std::size_t i = 0; i + 1 < all.elements.size(); i += 2) {
    auto e = ReadEntry(all.elements[i].text, all.elements[i + 1].text);
    if (e && e->seen >= nowMs - kExpiryMs) live.push_back(std::move(*e));
    else expired.push_back(all.elements[i].text);
  }
  // Expired or unreadable entries are removed at most once a second.
  if (!expired.empty() && nowMs - lastPurgeMs_.load() >= 1000) {
    lastPurgeMs_ = nowMs;
    std::vector<std::string> command = {"HDEL", kServers};
    command.insert(command.end(), expired.begin(), expired.end());
    With([&](engine::store::RedisConnection& c) { return c.Command(command); });
  }
  // HGETALL promises no order, so entries first seen in the same millisecond are ordered by key to
  // keep the list steady between calls.
  std::sort(live.begin(), live.end(), [](const Entry& a, const Entry& b) {
    return a.firstSeen != b.firstSeen ? a.firstSeen < b.firstSeen : a.key < b.key;
  });
  for (Entry& e : live) out.push_back(std::move(e.server));
  return out;
}

bool RedisLobbyStore::SetMessage(const std::string& language, const std::string& text) {
  // HSET answers 0 when it overwrites an existing field, so the integer is no sign of failure;
  // only an error reply is.
  return !Failed(With([&](engine::store::RedisConnection& c) { return c.Command({"HSET", kMessages, language, text}); }));
}

std::optional<std::string> RedisLobbyStore::Message(const std::string& language) {
  const RedisReply r = With([&](engine::store::RedisConnection& c) { return c.Command({"HGET", kMessages, language}); });
  if (Failed(r) || r.type != RedisReply::Type::String) return std::nullopt;
  return r.text;
}

bool RedisLobbyStore::SetLink(const std::string& link) {
  return !Failed(With([&](engine::store::RedisConnection& c) { return c.Command({"SET", kLink, link}); }));
}

std::optional<std::string> RedisLobbyStore::Link() {
  const RedisReply r = With([&](engine::store::RedisConnection& c) { return c.Command({"GET", kLink}); });
  if (Failed(r) || r.type != RedisReply::Type::String) return std::nullopt;
  return r.text;
}

bool RedisLobbyStore::AddFeedback(const FeedbackEntry& e) {
  const nlohmann::json line = {{"at", e.at}, {"sender", e.sender}, {"text", e.text}};
  // Text that is not valid UTF-8 would make dump throw; the replace handler substitutes the bad
  // bytes instead. RPUSH appends, so Feedback returns the oldest entry first.
  return !Failed(With([&](engine::store::RedisConnection& c) { return c.Command({"RPUSH", kFeedback, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)}); }));
}

std::vector<FeedbackEntry> RedisLobbyStore::Feedback() {
  std::vector<FeedbackEntry> out;
  const RedisReply r = With([&](engine::store::RedisConnection& c) { return c.Command({"LRANGE", kFeedback, "0", "-1"}); });
  if (Failed(r)) return out;
  for (const RedisReply& item : r.elements) {
    nlohmann::json j = nlohmann::json::parse(item.text, nullptr, false);
    if (!j.is_object()) continue;
    // value() falls back to the default for a missing field but throws when the field has another
    // type.
    try {
      out.push_back({j.value("at", std::int64_t{0}), j.value("sender", std::string()), j.value("text", std::string())});
    } catch (const nlohmann::json::exception&) {
      // a line of another shape: skipped
    }
  }
  return out;
}

}  // namespace game
