#pragma once
// What the menu asks of the program to leave for a match: host one (with a
// local player or as a dedicated server) or join one. The program
// implements it and registers it per world (World::Set<MatchStarter>).
#include <cstdint>
#include <string>

namespace game {

struct MatchRequest {
  enum class Kind { Host, Join, DedicatedServer };
  Kind kind = Kind::Host;
  // The match server's fields (host and dedicated server).
  std::string mapId;
  std::int32_t gameMode = 0;
  std::int32_t gameTimer = 600;  // seconds
  std::int32_t blueBotCount = 5;
  std::int32_t redBotCount = 5;
  std::int32_t botDifficulty = 0;
  // The transport's port; where a client connects.
  std::int32_t port = 7777;
  std::string address;
};

class MatchStarter {
 public:
  virtual ~MatchStarter() = default;
  virtual void StartMatch(const MatchRequest& request) = 0;
};

}  // namespace game
