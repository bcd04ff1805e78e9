#pragma once
// An SQLite database file. Statements take their values as bound parameters
// only ("?" placeholders), never spliced into the SQL text. One object is
// used by one thread at a time (callers lock).
#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine::store {

using SqlValue = std::variant<std::int64_t, std::string>;
using SqlRow = std::vector<SqlValue>;

class SqliteDatabase {
 public:
  // Opens or creates the file (":memory:" for a private one). nullptr with
  // *error set when it cannot be opened.
  static std::unique_ptr<SqliteDatabase> Open(const std::string& path, std::string* error);
  ~SqliteDatabase();
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  // Runs one statement with its parameters; the rows it returns (integer and
  // text columns; NULL reads as 0). False with error() set on failure.
  bool Run(const std::string& sql, const std::vector<SqlValue>& params, std::vector<SqlRow>* rows = nullptr);
  // Runs SQL text without parameters (schema, pragmas).
  bool Exec(const std::string& sql);
  const std::string& error() const { return error_; }
  // Rows changed by the last statement.
  int changes() const;

 private:
  explicit SqliteDatabase(sqlite3* db);
  struct Cache;
  sqlite3* db_;
  std::unique_ptr<Cache> cache_;
  std::string error_;
};

}  // namespace engine::store
