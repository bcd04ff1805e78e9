/*
 * Runs SQL on one database handle. Run keeps each prepared statement in a cache keyed by its exact
 * text, so a repeated call only has to reset, bind and step it, while Exec bypasses the cache.
 * Both leave the reason for a failure in error_, which a later success does not clear.
 */
#include "engine/store/SqliteDatabase.h"

#include <sqlite3.h>

#include <unordered_map>

namespace engine::store {

// Prepared statements by SQL text, reused across calls.
struct SqliteDatabase::Cache {
  std::unordered_map<std::string, sqlite3_stmt*> statements;
  ~Cache() {
    for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  }
};

std::unique_ptr<SqliteDatabase> SqliteDatabase::Open(const std::string& path, std::string* error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    if (error) *error = "cannot open the database " + path + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
    // SQLite usually hands back a handle even when opening fails, and it must still be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return nullptr;
  }
  // Waits up to two seconds for another connection's lock before reporting busy.
  sqlite3_busy_timeout(db, 2000);
  auto out = std::unique_ptr<SqliteDatabase>(new SqliteDatabase(db));
  out->cache_ = std::make_unique<Cache>();
  return out;
}

SqliteDatabase::SqliteDatabase(sqlite3* db) : db_(db) {}

SqliteDatabase::~SqliteDatabase() {
  // The statements must be finalised first, as sqlite3_close refuses to close a handle that still
  // has any.
  cache_.reset();
  sqlite3_close(db_);
}

bool SqliteDatabase::Exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    error_ = message ? message : "unknown error";
    sqlite3_free(message);
    return false;
  }
  return true;
}

int SqliteDatabase::changes() const { return sqlite3_changes(db_); }

bool SqliteDatabase::Run(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows) {
  // A reference into the map, so preparing the statement stores it in the cache directly. If that
  // fails, the empty entry is removed.
  sqlite3_stmt*& stmt = cache_->statements[sql];
  if (!stmt && sqlite3_prepare_v2(db_, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    error_ = sqlite3_errmsg(db_);
    cache_->statements.erase(sql);
    return false;
  }
  sqlite3_reset(stmt);
  // A reset keeps old bindings; without this, a call with fewer parameters would reuse values from
  // the previous one.
  sqlite3_clear_bindings(stmt);
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite numbers its parameters from 1.
    const int at = static_cast<int>(i) + 1;
    if (const auto* n = std::get_if<std::int64_t>(&params[i])) {
      sqlite3_bind_int64(stmt, at, *n);
    } else {
      const std::string& s = std::get<std::string>(params[i]);
      sqlite3_bind_text(stmt, at, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
    }
  }
  for (;;) {
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_DONE) break;
    if (rc != SQLITE_ROW) {
      error_ = sqlite3_errmsg(db_);
      sqlite3_reset(stmt);
      return false;
    }
    // Stepping goes on without a row list, so the statement still runs to its end. Given a list,
    // rows are appended to whatever it already holds.
    if (!rows) continue;
    SqlRow row;
    const int columns = sqlite3_column_count(stmt);
    for (int c = 0; c < columns; ++c) {
      if (sqlite3_column_type(stmt, c) == SQLITE_TEXT || sqlite3_column_type(stmt, c) == SQLITE_BLOB) {
        const auto* text = sqlite3_column_blob(stmt, c);
        const int size = sqlite3_column_bytes(stmt, c);
        row.emplace_back(std::string(static_cast<const char*>(text), static_cast<std::size_t>(size)));
      } else {
        // Anything but text or a blob is read as an integer, so a real of 2.7 becomes 2.
        row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt, c)));
      }
    }
    rows->push_back(std::move(row));
  }
  sqlite3_reset(stmt);
  return true;
}

}  // namespace engine::store
