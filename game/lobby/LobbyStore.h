#pragma once
// Where the lobby keeps its state: the listed servers, the announcements by
// language, the community link and the feedback. Two kinds share this face:
// an SQLite file (one process) and Redis (several processes behind one
// address). Every method is safe to call from several threads.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/lobby/ServerInformation.h"

namespace game {

struct FeedbackEntry {
  std::int64_t at = 0;  // milliseconds since 1970
  std::string sender;
  std::string text;
};

class LobbyStore {
 public:
  enum class PutResult { Stored, Full, Failed };
  // A server leaves the list this long after its last announcement.
  static constexpr std::int64_t kExpiryMs = 30000;

  virtual ~LobbyStore() = default;
  // Lists or refreshes a server (keyed by address and port) as seen at
  // nowMs; a server not yet listed is refused (Full) when maxServers are.
  virtual PutResult PutServer(const ServerInformation& server, std::int64_t nowMs, int maxServers) = 0;
  // The servers announced within kExpiryMs of nowMs, in the order they were
  // first listed.
  virtual std::vector<ServerInformation> Servers(std::int64_t nowMs) = 0;
  virtual bool SetMessage(const std::string& language, const std::string& text) = 0;
  virtual std::optional<std::string> Message(const std::string& language) = 0;
  virtual bool SetLink(const std::string& link) = 0;
  virtual std::optional<std::string> Link() = 0;
  virtual bool AddFeedback(const FeedbackEntry& entry) = 0;
  virtual std::vector<FeedbackEntry> Feedback() = 0;
};

}  // namespace game
