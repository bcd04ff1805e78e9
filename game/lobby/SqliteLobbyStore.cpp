#include "game/lobby/SqliteLobbyStore.h"

#include "engine/core/Log.h"
#include "engine/store/SqliteDatabase.h"

namespace game {

using engine::store::SqlRow;
using engine::store::SqlValue;

namespace {
const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS servers (key TEXT PRIMARY KEY, record TEXT NOT NULL, seen INTEGER NOT NULL,"
    " first_seen INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS servers_seen ON servers(seen);"
    "CREATE TABLE IF NOT EXISTS messages (language TEXT PRIMARY KEY, text TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS settings (name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS feedback (id INTEGER PRIMARY KEY, at INTEGER NOT NULL, sender TEXT NOT NULL,"
    " text TEXT NOT NULL);";

const std::string& Text(const SqlValue& v) {
  static const std::string empty;
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : empty;
}
std::int64_t Number(const SqlValue& v) {
  const auto* n = std::get_if<std::int64_t>(&v);
  return n ? *n : 0;
}
std::string Key(const ServerInformation& s) { return s.address + ":" + std::to_string(s.port); }
}  // namespace

std::unique_ptr<SqliteLobbyStore> SqliteLobbyStore::Open(const std::string& path, std::string* error) {
  auto db = engine::store::SqliteDatabase::Open(path, error);
  if (!db) return nullptr;
  if (!db->Exec(kSchema)) {
    if (error) *error = "cannot use the database " + path + ": " + db->error();
    return nullptr;
  }
  return std::unique_ptr<SqliteLobbyStore>(new SqliteLobbyStore(std::move(db)));
}

SqliteLobbyStore::SqliteLobbyStore(std::unique_ptr<engine::store::SqliteDatabase> db) : db_(std::move(db)) {}
SqliteLobbyStore::~SqliteLobbyStore() = default;

LobbyStore::PutResult SqliteLobbyStore::PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) {
  std::lock_guard lock(mutex_);
  // Expired servers are removed at most once a second.
  if (nowMs - lastPurgeMs_ >= 1000) {
    lastPurgeMs_ = nowMs;
    db_->Run("DELETE FROM servers WHERE seen < ?", {nowMs - kExpiryMs});
  }
  const std::string key = Key(server);
  std::vector<SqlRow> rows;
  if (!db_->Run("SELECT seen FROM servers WHERE key = ?", {key}, &rows)) return PutResult::Failed;
  std::int64_t firstSeen = nowMs;
  if (rows.empty() || Number(rows[0][0]) < nowMs - kExpiryMs) {
    std::vector<SqlRow> count;
    if (!db_->Run("SELECT COUNT(*) FROM servers WHERE seen >= ?", {nowMs - kExpiryMs}, &count)) return PutResult::Failed;
    if (!count.empty() && Number(count[0][0]) >= maxServers) return PutResult::Full;
  } else {
    firstSeen = -1;  // keeps its place in the list
  }
  const bool ok = db_->Run(
      "INSERT INTO servers (key, record, seen, first_seen) VALUES (?, ?, ?, ?) ON CONFLICT(key) DO UPDATE SET "
      "record = excluded.record, seen = excluded.seen, "
      "first_seen = CASE WHEN ? < 0 THEN servers.first_seen ELSE excluded.first_seen END",
      {key, server.ToJson(), nowMs, firstSeen < 0 ? nowMs : firstSeen, firstSeen});
  if (!ok) engine::Log::Error("lobby database: " + db_->error());
  return ok ? PutResult::Stored : PutResult::Failed;
}

std::vector<ServerInformation> SqliteLobbyStore::Servers(std::int64_t nowMs) {
  std::lock_guard lock(mutex_);
  std::vector<SqlRow> rows;
  std::vector<ServerInformation> out;
  if (!db_->Run("SELECT record FROM servers WHERE seen >= ? ORDER BY first_seen, key", {nowMs - kExpiryMs}, &rows)) {
    engine::Log::Error("lobby database: " + db_->error());
    return out;
  }
  for (const SqlRow& row : rows)
    if (auto s = ServerInformation::FromJson(Text(row[0]), nullptr)) out.push_back(std::move(*s));
  return out;
}

bool SqliteLobbyStore::SetMessage(const std::string& language, const std::string& text) {
  std::lock_guard lock(mutex_);
  return db_->Run("INSERT INTO messages (language, text) VALUES (?, ?) ON CONFLICT(language) DO UPDATE SET "
                  "text = excluded.text",
                  {language, text});
}

std::optional<std::string> SqliteLobbyStore::Message(const std::string& language) {
  std::lock_guard lock(mutex_);
  std::vector<SqlRow> rows;
  if (!db_->Run("SELECT text FROM messages WHERE language = ?", {language}, &rows) || rows.empty()) return std::nullopt;
  return Text(rows[0][0]);
}

bool SqliteLobbyStore::SetLink(const std::string& link) {
  std::lock_guard lock(mutex_);
  return db_->Run("INSERT INTO settings (name, value) VALUES ('link', ?) ON CONFLICT(name) DO UPDATE SET "
                  "value = excluded.value",
                  {link});
}

std::optional<std::string> SqliteLobbyStore::Link() {
  std::lock_guard lock(mutex_);
  std::vector<SqlRow> rows;
  if (!db_->Run("SELECT value FROM settings WHERE name = 'link'", {}, &rows) || rows.empty()) return std::nullopt;
  return Text(rows[0][0]);
}

bool SqliteLobbyStore::AddFeedback(const FeedbackEntry& e) {
  std::lock_guard lock(mutex_);
  return db_->Run("INSERT INTO feedback (at, sender, text) VALUES (?, ?, ?)", {e.at, e.sender, e.text});
}

std::vector<FeedbackEntry> SqliteLobbyStore::Feedback() {
  std::lock_guard lock(mutex_);
  std::vector<SqlRow> rows;
  std::vector<FeedbackEntry> out;
  if (!db_->Run("SELECT at, sender, text FROM feedback ORDER BY id", {}, &rows)) return out;
  for (const SqlRow& r : rows) out.push_back({Number(r[0]), Text(r[1]), Text(r[2])});
  return out;
}

}  // namespace game
