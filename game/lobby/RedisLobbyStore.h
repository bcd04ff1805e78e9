#pragma once
// The lobby's state in Redis, so several lobby processes serve one list.
// Keys: "tarnova:servers" (hash of address:port to the record with its
// times), "tarnova:messages" (hash of language to text), "tarnova:link",
// "tarnova:feedback" (list of JSON lines).
#include <memory>
#include <mutex>
#include <string>

#include "game/lobby/LobbyStore.h"

namespace engine::store {
class RedisConnection;
}

namespace game {

class RedisLobbyStore final : public LobbyStore {
 public:
  // nullptr with *error set when Redis does not answer.
  static std::unique_ptr<RedisLobbyStore> Connect(const std::string& host, int port, std::string* error);
  ~RedisLobbyStore() override;

  PutResult PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) override;
  std::vector<ServerInformation> Servers(std::int64_t nowMs) override;
  bool SetMessage(const std::string& language, const std::string& text) override;
  std::optional<std::string> Message(const std::string& language) override;
  bool SetLink(const std::string& link) override;
  std::optional<std::string> Link() override;
  bool AddFeedback(const FeedbackEntry& entry) override;
  std::vector<FeedbackEntry> Feedback() override;

 private:
  explicit RedisLobbyStore(std::unique_ptr<engine::store::RedisConnection> c);
  std::mutex mutex_;
  std::unique_ptr<engine::store::RedisConnection> redis_;
  std::int64_t lastPurgeMs_ = 0;
};

}  // namespace game
