#pragma once
// The lobby's state in one SQLite file ("lobby.sqlite" in the data folder).
#include <memory>
#include <mutex>
#include <string>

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
  ~SqliteLobbyStore() override;

  PutResult PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) override;
  std::vector<ServerInformation> Servers(std::int64_t nowMs) override;
  bool SetMessage(const std::string& language, const std::string& text) override;
  std::optional<std::string> Message(const std::string& language) override;
  bool SetLink(const std::string& link) override;
  std::optional<std::string> Link() override;
  bool AddFeedback(const FeedbackEntry& entry) override;
  std::vector<FeedbackEntry> Feedback() override;

 private:
  explicit SqliteLobbyStore(std::unique_ptr<engine::store::SqliteDatabase> db);
  std::optional<std::string> Setting(const std::string& name);
  std::mutex mutex_;
  std::unique_ptr<engine::store::SqliteDatabase> db_;
  std::int64_t lastPurgeMs_ = 0;
};

}  // namespace game
