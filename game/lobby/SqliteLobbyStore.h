#pragma once
// The lobby's state in one SQLite file ("lobby.sqlite" in the data folder).
// The listed servers are served from memory and written to the file by a
// thread of the store's own, several announcements in one transaction
// (within kFlushSeconds), so announcements never wait for the disk; the
// rest is written at once.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "game/lobby/LobbyStore.h"

namespace engine::store {
class SqliteDatabase;
}

namespace game {

class SqliteLobbyStore final : public LobbyStore {
 public:
  // path ":memory:" keeps everything in memory. nullptr with *error set when
  // the file cannot be opened or is not a lobby database.
  static std::unique_ptr<SqliteLobbyStore> Open(const std::string& path, std::string* error);
  // Writes what is still pending.
  ~SqliteLobbyStore() override;
  static constexpr double kFlushSeconds = 0.2;

  PutResult PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) override;
  std::vector<ServerInformation> Servers(std::int64_t nowMs) override;
  bool SetMessage(const std::string& language, const std::string& text) override;
  std::optional<std::string> Message(const std::string& language) override;
  bool SetLink(const std::string& link) override;
  std::optional<std::string> Link() override;
  bool AddFeedback(const FeedbackEntry& entry) override;
  std::vector<FeedbackEntry> Feedback() override;

 private:
  struct Entry {
    ServerInformation server;
    std::string record;  // the server as JSON
    std::int64_t seen = 0;
    std::int64_t firstSeen = 0;
  };
  explicit SqliteLobbyStore(std::unique_ptr<engine::store::SqliteDatabase> db);
  void Load();
  void WriteLoop();
  void Flush();

  std::mutex dbMutex_;
  std::unique_ptr<engine::store::SqliteDatabase> db_;
  std::mutex listMutex_;
  std::condition_variable wake_;
  std::map<std::string, Entry> servers_;  // by address:port
  std::map<std::string, Entry> pending_;  // not written yet
  std::int64_t newestSeen_ = 0;
  bool stopping_ = false;
  std::thread writer_;
};

}  // namespace game
