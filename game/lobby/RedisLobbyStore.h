#pragma once
// The lobby's state in Redis, so several lobby processes serve one list.
// Keys: "tarnova:servers" (hash of address:port to the record with its
// times), "tarnova:messages" (hash of language to text), "tarnova:link",
// "tarnova:feedback" (list of JSON lines). An announcement is one script
// run in Redis, so lobbies sharing it see each other's list at once and the
// list limit holds across them. Requests share a few connections.
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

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
  static constexpr int kConnections = 16;
  RedisLobbyStore() = default;
  // Runs fn on an idle connection (waiting for the first one freed when all are busy).
  template <class Fn>
  auto With(Fn fn);
  std::vector<std::unique_ptr<engine::store::RedisConnection>> connections_;
  std::mutex poolMutex_;
  std::condition_variable poolFreed_;
  std::vector<engine::store::RedisConnection*> idle_;
  std::atomic<std::int64_t> lastPurgeMs_{0};
  std::string putScriptSha_;
};

}  // namespace game
