#pragma once
// The match server of a match scene: the players and bots, team assignment,
// the game clock that alternates waiting, games and intermissions, the map
// rotation and the score resets. On a joining client it only holds the
// copies of gameMode, gameStarted and mapId that the server's calls set.
// One per world (instance(world)). Every match setting is written into its
// fields by the menu (or the dedicated server's options) before it starts;
// it reads no command line.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/net/NetworkManager.h"
#include "game/match/MessageFeed.h"
#include "game/match/Scoreboard.h"
#include "game/soldier/SoldierMatch.h"
#include "game/world/MatchMapId.h"

namespace game {

class MultiplayerBot;
class MultiplayerPlayer;
class MultiplayerSoldier;
class TankController;

class MultiplayerManager : public engine::net::NetworkManager, public MatchMapId, public SoldierMatch {
 public:
  bool showPropagandaNames = false;
  std::string botTemplate;
  std::vector<std::string> vehicleTemplates;  // indexed by TankType
  std::vector<engine::Handle<MultiplayerPlayer>> players;  // join order
  std::vector<engine::Handle<MultiplayerSoldier>> bots;
  std::vector<engine::Handle<TankController>> tanks;
  std::array<std::int32_t, 2> teamScores{0, 0};
  MessageFeed recentMessages;
  std::string mapId;
  std::int32_t blueBotCount = 0;
  std::int32_t redBotCount = 0;
  std::int32_t botDifficulty = 0;
  std::int32_t gameMode = 0;
  std::int32_t gameTimer = 0;  // seconds; 0 becomes 600 at server start
  bool isDedicatedServer = false;
  std::string serverIPAddress = "localhost";
  std::int32_t serverPort = 7777;
  std::string serverName = "My Server";
  // The lobby the dedicated server announces itself to; "" announces nowhere.
  std::string lobbyHost;
  std::int32_t lobbyPort = 8964;
  float serverCountdown = 5;
  bool gameStarted = false;
  std::int32_t ffaPlayerOffset = 0;
  bool firstGame = true;
  std::string nextMap;
  bool isServer = false;
  float startGameTime = 0;
  std::int32_t survivalWave = 0;
  std::int32_t nextWaveCountdown = 0;

  // Platform facts the client fills: the ad and review hooks run only on
  // handheld devices; the host's B key ends the current phase in 5 s.
  bool isHandheldDevice = false;
  std::function<bool()> phaseShortcutPressed;
  // Told of every feed message the server adds (a console log, a recorder).
  std::function<void(const std::string& message)> feedListener;

  static constexpr float kWaitingCountdown = 5;
  static constexpr float kEmptiedCountdown = 10;
  static constexpr float kIntermission = 20;
  static constexpr float kEndlessCountdown = 9990;  // at or above: the clock stands still
  static constexpr std::int32_t kDefaultGameTimer = 600;

  static MultiplayerManager* instance(const engine::World& world);

  // Networking callbacks.
  void OnStartServer() override;
  void OnStopServer() override;
  void OnServerAddPlayer(engine::net::NetworkConnection& connection) override;
  void OnServerDisconnect(engine::net::NetworkConnection& connection) override;
  void OnStartClient() override;
  void OnStopClient() override;

  // Server operations.
  void UpdatePlayerClocks();
  void ResetScores();
  void ResetPlayerStats();
  std::vector<MultiplayerSoldier*> GetPlayersAndBots() const override;
  void CollectPlayersAndBots(std::vector<MultiplayerSoldier*>* out) const override;
  float GetServerCountdown() const { return serverCountdown; }
  std::int32_t GetSurvivalWave() const override { return survivalWave; }
  std::int32_t GetBotDifficulty() const override { return botDifficulty; }
  std::int32_t GetNextWaveCountdown() const { return nextWaveCountdown; }
  static std::int32_t GetEpochTime();
  void AskForReview();
  // The process's command-line arguments. The match server interprets none of
  // them: every match setting comes from the menu (or the server's options).
  static std::vector<std::string> GetArgs();
  // The first player whose object exists, or nullptr.
  MultiplayerPlayer* FirstPlayer() const;
  // The team a joining player gets with the soldiers present now.
  std::int32_t ChooseTeam() const;

  // Boards and feed (through the first player).
  void ServerUpdateStats() override;
  void AddMessage(const std::string& message) override;
  const std::string& JoinedMessages() const override { return recentMessages.Joined(); }

  // Population, survival and lobby duties of their own modules.
  // Creates and spawns the bots of a TDM or FFA game: blueBotCount on team 0
  // and redBotCount on team 1 in a shuffled order, or in FFA blueBotCount
  // bots on consecutive teams from a random base of 100 to 149.
  void AddBots();
  // A random permutation of list; list is empty afterwards.
  std::vector<std::int32_t> ShuffleIntList(std::vector<std::int32_t>& list);
  static constexpr std::int32_t kBotNameCount = 12;
  // Bots a team may have on a map: 50 on the two big maps, 15 elsewhere.
  static std::int32_t MaxBotsPerTeam(const std::string& mapId) {
    return mapId == "desert" || mapId == "island" ? 50 : 15;
  }
  // The name of the bot at index: the fixed list (wrapping round) when the
  // host shows names, else the marker of "Bot" and index + 1.
  std::string BotName(std::int32_t index) const;
  void AddTanks();

  // Survival: waves of team-1 bots against the players on team 0.
  struct WaveSize {
    bool juggernaut;     // every fifth wave (w + 1 a multiple of 5)
    float target;        // bots are added while their count is below it
    float maxWait;       // each bot waits uniformly from maxWait / 2 to maxWait
    std::int32_t Bots() const;
  };
  static WaveSize SurvivalWaveSize(std::int32_t wave);
  // The wave routine: one wave after another, restarting the series when
  // every player is down or none is left.
  engine::Routine SurvivalModeBotTimer();
  // Creates one wave bot; false when the bot template makes none.
  bool SurvivalAddBot(bool isJuggernaut);
  // True when every player is dying (also when there is none).
  bool PlayersAllDead() const;
  // Removes every bot on all machines and marks the series lost (wave -1).
  void RestartSurvivalGame();
  static constexpr float kFirstWavePause = 5;
  static constexpr float kWaveCountdown = 10;
  // The announcement routine: every 10 s the lobby hears of this server.
  void StartLobbyAnnouncement();
  engine::Routine ShowServerListing();
  // Humans connected plus bots, except bots in survival.
  std::int32_t LobbyPlayerCount() const;
  // Sends every bot without a target toward a soldier that fired a vehicle gun.
  void AlertBotsTo(MultiplayerSoldier& shooter) override;
  // Sends bots without a target toward a soldier that fired a gun (the
  // distance rule of its gun's detection range) or struck with a knife
  // (survival only).
  void AlertBotsToShot(MultiplayerSoldier& shooter) override;
  void AlertBotsToMelee(MultiplayerSoldier& attacker) override;
  // The scoreboard texts: one in free-for-all, else team 0's and team 1's.
  const std::vector<std::string>& GenerateServerStats() const override;

  // SoldierMatch: the match state a soldier reads and a client copies.
  std::int32_t GetGameMode() const override { return gameMode; }
  bool IsGameStarted() const override { return gameStarted; }
  void CopyGameState(std::int32_t mode, bool started) override {
    gameMode = mode;
    gameStarted = started;
  }
  // Team scores exist for teams 0 and 1 only.
  void AddTeamScore(std::int32_t team, std::int32_t points) override {
    if (team == 0 || team == 1) teamScores[static_cast<size_t>(team)] += points;
  }

  // MatchMapId.
  const std::string& GetMatchMapId() const override { return mapId; }
  void SetMatchMapId(const std::string& id) override { mapId = id; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnUpdate() override;

 private:
  void RunClock(float dt);
  // The existing bots of another team than soldier that have no target.
  std::vector<MultiplayerBot*> BotsWithoutTargetAgainst(const MultiplayerSoldier& soldier) const;
  engine::Routine StartUp();
  engine::Routine NewGame();
  // Creates, names and spawns one bot and appends it to bots; nullptr (with
  // an error logged) when the bot template makes no bot.
  MultiplayerBot* SpawnBot(const std::string& name, std::int32_t team, bool isJuggernaut);
  // Forgets the handles of bots whose objects were destroyed.
  void PruneBots();

  bool activatedOnce_ = false;
  // The boards and what they are built from, kept between kills.
  struct StatsBuffers {
    std::vector<MultiplayerSoldier*> soldiers;
    std::vector<ScoreboardRow> rows;
    std::vector<const ScoreboardRow*> listed;
    std::vector<std::string> boards;
  };
  mutable StatsBuffers stats_;
};

}  // namespace game
