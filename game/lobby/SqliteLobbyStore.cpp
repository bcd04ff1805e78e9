/*
 * Keeps the announced servers in a map in memory and copies changes to SQLite in batches, while
 * messages, the link and feedback go directly to the database. PutServer changes the map and
 * queues the entry in pending_; the writer thread's Flush takes that queue and writes it in one
 * transaction. listMutex_ guards the maps, newestSeen_ and stopping_, and dbMutex_ guards the
 * connection. No method holds both at once, so list calls do not wait for a transaction.
 */
#include "game/lobby/SqliteLobbyStore.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.h"
#include "engine/store/SqliteDatabase.h"

namespace game {

using engine::store::SqlRow;
using engine::store::SqlValue;

namespace {
// Run at each opening, so every statement must also work on a database that already has the
// tables. SQLite reads the file lazily, so one that is not a database fails here rather than when
// it is opened.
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

// Returns a reference, so the fallback for a value that holds no string must be a static that
// outlives the call.
const std::string& Text(const SqlValue& v) {
  static const std::string empty;
  const auto* s = std::get_if<std::string>(&v);
  return s ? *s : empty;
}
std::int64_t Number(const SqlValue& v) {
  const auto* n = std::get_if<std::int64_t>(&v);
  return n ? *n : 0;
}
// Host "a" with port 7777 gives "a:7777", so two servers on one host stay separate entries.
std::string Key(const ServerInformation& s) { return s.address + ":" + std::to_string(s.port); }
}  // namespace

std::unique_ptr<SqliteLobbyStore> SqliteLobbyStore::Open(const std::string& path, std::string* error) {
  auto db = engine::store::SqliteDatabase::Open(path, error);
  if (!db) return nullptr;
  if (!db->Exec(kSchema)) {
    if (error) *error = "cannot use the database " + path + ": " + db->error();
    return nullptr;
  }
  auto store = std::unique_ptr<SqliteLobbyStore>(new SqliteLobbyStore(std::move(db)));
  // Load fills servers_ without taking listMutex_, so it must finish before the writer thread
  // starts.
  store->Load();
  // The thread holds a plain pointer to the store; the destructor joins it before the members go
  // away.
  store->writer_ = std::thread([s = store.get()] { s->WriteLoop(); });
  return store;
}

SqliteLobbyStore::SqliteLobbyStore(std::unique_ptr<engine::store::SqliteDatabase> db) : db_(std::move(db)) {}

SqliteLobbyStore::~SqliteLobbyStore() {
  {
    // The writer tests stopping_ and starts waiting under this same lock, so the notification
    // cannot fall between the two and be lost.
    std::lock_guard lock(listMutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (writer_.joinable()) writer_.join();
  // Picks up entries queued after the writer's last batch; with the thread joined, nothing else
  // flushes.
  Flush();
}

void SqliteLobbyStore::Load() {
  std::vector<SqlRow> rows;
  std::lock_guard lock(dbMutex_);
  if (!db_->Run("SELECT key, record, seen, first_seen FROM servers", {}, &rows)) return;
  for (const SqlRow& r : rows) {
    auto server = ServerInformation::FromJson(Text(r[1]), nullptr);
    if (!server) continue;
    // Loaded rows are not queued in pending_, since the file already has them. Expired ones are
    // loaded too; Servers hides them and PutServer later erases them.
    servers_[Text(r[0])] = Entry{std::move(*server), Text(r[1]), Number(r[2]), Number(r[3])};
    newestSeen_ = std::max(newestSeen_, Number(r[2]));
  }
}

void SqliteLobbyStore::WriteLoop() {
  std::unique_lock lock(listMutex_);
  while (!stopping_) {
    // The wait has no condition, so a spurious wake merely causes an earlier flush.
    wake_.wait_for(lock, std::chrono::duration<double>(kFlushSeconds));
    // Flush locks listMutex_ itself, and a std::mutex must not be locked twice by one thread.
    lock.unlock();
    Flush();
    lock.lock();
  }
}

void SqliteLobbyStore::Flush() {
  std::map<std::string, Entry> batch;
  std::int64_t newest = 0;
  {
    std::lock_guard lock(listMutex_);
    // The swap empties the queue in one short step, so announcements can go on while the batch is
    // written.
    batch.swap(pending_);
    newest = newestSeen_;
  }
  // With nothing queued the deletion below is skipped as well, so expired rows stay in the file
  // until a later batch.
  if (batch.empty()) return;
  std::lock_guard lock(dbMutex_);
  // After the first failure ok stays false and skips the remaining statements, leading to the
  // rollback.
  bool ok = db_->Exec("BEGIN");
  for (const auto& [key, e] : batch)
    ok = ok && db_->Run("INSERT INTO servers (key, record, seen, first_seen) VALUES (?, ?, ?, ?) ON CONFLICT(key) DO "
                        "UPDATE SET record = excluded.record, seen = excluded.seen, first_seen = excluded.first_seen",
                        {key, e.record, e.seen, e.firstSeen});
  // Age is measured from the newest announcement, not from a clock, so rows do not expire here
  // while no server announces itself.
  ok = ok && db_->Run("DELETE FROM servers WHERE seen < ?", {newest - kExpiryMs});
  ok = ok && db_->Exec("COMMIT");
  if (!ok) {
    engine::Log::Error("lobby database: cannot write the server list: " + db_->error());
    db_->Exec("ROLLBACK");
  }
}

LobbyStore::PutResult SqliteLobbyStore::PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) {
  const std::string key = Key(server);
  std::lock_guard lock(listMutex_);
  auto it = servers_.find(key);
  // An expired entry counts as absent: it needs a free place again and gets a new firstSeen.
  const bool live = it != servers_.end() && it->second.seen >= nowMs - kExpiryMs;
  if (!live) {
    // Expired entries leave memory here, and the file at the next write.
    for (auto e = servers_.begin(); e != servers_.end();)
      e = e->second.seen < nowMs - kExpiryMs ? servers_.erase(e) : std::next(e);
    // Only a server that is not live can be refused; a live one is refreshed even when the list is
    // full.
    if (static_cast<int>(servers_.size()) >= maxServers) return PutResult::Full;
  }
  // The iterator is read only when live is true, because otherwise the loop above may have erased
  // its entry.
  Entry entry{server, server.ToJson(), nowMs, live ? it->second.firstSeen : nowMs};
  // Keyed like servers_, so several announcements of one server between two flushes become a
  // single write of the latest.
  pending_[key] = entry;
  servers_[key] = std::move(entry);
  newestSeen_ = std::max(newestSeen_, nowMs);
  return PutResult::Stored;
}

std::vector<ServerInformation> SqliteLobbyStore::Servers(std::int64_t nowMs) {
  // These pointers lead into servers_, so the lock is held until the records have been copied out.
  std::vector<const Entry*> live;
  std::lock_guard lock(listMutex_);
  for (const auto& [key, e] : servers_)
    if (e.seen >= nowMs - kExpiryMs) live.push_back(&e);
  // By first listing; map order (the key) breaks ties.
  std::stable_sort(live.begin(), live.end(), [](const Entry* a, const Entry* b) { return a->firstSeen < b->firstSeen; });
  std::vector<ServerInformation> out;
  out.reserve(live.size());
  for (const Entry* e : live) out.push_back(e->server);
  return out;
}

bool SqliteLobbyStore::SetMessage(const std::string& language, const std::string& text) {
  // Sharing the connection's lock with Flush keeps this statement out of a batch's transaction,
  // where a rollback would undo it.
  std::lock_guard lock(dbMutex_);
  return db_->Run("INSERT INTO messages (language, text) VALUES (?, ?) ON CONFLICT(language) DO UPDATE SET "
                  "text = excluded.text",
                  {language, text});
}

std::optional<std::string> SqliteLobbyStore::Message(const std::string& language) {
  std::lock_guard lock(dbMutex_);
  std::vector<SqlRow> rows;
  // A failed query and a language without a message both give nullopt.
  if (!db_->Run("SELECT text FROM messages WHERE language = ?", {language}, &rows) || rows.empty()) return std::nullopt;
  return Text(rows[0][0]);
}

bool SqliteLobbyStore::SetLink(const std::string& link) {
  std::lock_guard lock(dbMutex_);
  return db_->Run("INSERT INTO settings (name, value) VALUES ('link', ?) ON CONFLICT(name) DO UPDATE SET "
                  "value = excluded.value",
                  {link});
}

std::optional<std::string> SqliteLobbyStore::Link() {
  std::lock_guard lock(dbMutex_);
  std::vector<SqlRow> rows;
  if (!db_->Run("SELECT value FROM settings WHERE name = 'link'", {}, &rows) || rows.empty()) return std::nullopt;
  return Text(rows[0][0]);
}

bool SqliteLobbyStore::AddFeedback(const FeedbackEntry& e) {
  std::lock_guard lock(dbMutex_);
  return db_->Run("INSERT INTO feedback (at, sender, text) VALUES (?, ?, ?)", {e.at, e.sender, e.text});
}

std::vector<FeedbackEntry> SqliteLobbyStore::Feedback() {
  std::lock_guard lock(dbMutex_);
  std::vector<SqlRow> rows;
  std::vector<FeedbackEntry> out;
  // A failed query gives an empty list, the same as no feedback.
  if (!db_->Run("SELECT at, sender, text FROM feedback ORDER BY id", {}, &rows)) return out;
  for (const SqlRow& r : rows) out.push_back({Number(r[0]), Text(r[1]), Text(r[2])});
  return out;
}

}  // namespace game
