#pragma once
// What a soldier asks of its match: the roster, the mode and whether a game
// runs, the team scores, the feed and the boards, and the bots' alerts. The
// match server implements it and registers itself in its world as
// SoldierMatch, so the soldier does not depend on the match server.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

class MultiplayerSoldier;

class SoldierMatch {
 public:
  virtual ~SoldierMatch() = default;

  static SoldierMatch* instance(const engine::World& world);

  // Players in join order, then bots; may hold destroyed entries (null).
  virtual std::vector<MultiplayerSoldier*> GetPlayersAndBots() const = 0;
  // The same into `out` (cleared first), which keeps its capacity between calls.
  virtual void CollectPlayersAndBots(std::vector<MultiplayerSoldier*>* out) const = 0;
  virtual std::int32_t GetGameMode() const = 0;
  // The host's bot difficulty (0 easy to 3 hard) and the current survival wave.
  virtual std::int32_t GetBotDifficulty() const = 0;
  virtual std::int32_t GetSurvivalWave() const = 0;
  virtual bool IsGameStarted() const = 0;
  // A joining client's copies of the server's mode and game state, set from
  // the server's calls.
  virtual void CopyGameState(std::int32_t gameMode, bool gameStarted) = 0;
  virtual void AddTeamScore(std::int32_t team, std::int32_t points) = 0;

  // The feed and the boards (sent through the first player).
  virtual void AddMessage(const std::string& message) = 0;
  virtual void ServerUpdateStats() = 0;
  virtual const std::vector<std::string>& GenerateServerStats() const = 0;
  // Every recent feed entry joined: what the feed call carries.
  virtual const std::string& JoinedMessages() const = 0;

  // Bots without a target go toward a soldier that fired a vehicle gun, a
  // gun, or struck with a knife.
  virtual void AlertBotsTo(MultiplayerSoldier& shooter) = 0;
  virtual void AlertBotsToShot(MultiplayerSoldier& shooter) = 0;
  virtual void AlertBotsToMelee(MultiplayerSoldier& attacker) = 0;
};

}  // namespace game
