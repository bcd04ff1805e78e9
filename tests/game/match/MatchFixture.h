#pragma once
// A dedicated match server and client worlds in one process, over the
// in-memory network (or ENet on 127.0.0.1), each with its own registry,
// store and a recording HUD. Worlds step together with a fixed frame time.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/MemoryNetwork.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/PlayerHud.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/world/GameController.h"

namespace engine {
class MapNavMeshes;
}

namespace matchfixture {

struct ClockCall {
  int timeLeft;
  bool gameStarted;
  int gameMode;
  std::string nextMap;
  int team1, team2;
};

class RecordingHud : public game::PlayerHud {
 public:
  std::vector<ClockCall> clocks;
  std::vector<std::pair<int, int>> waves;  // wave, countdown
  std::vector<std::string> feeds;
  std::vector<std::vector<std::string>> boards;
  int ammoUpdates = 0;
  void SetPingText(const std::string&) override {}
  void SetHealth(float f) override { health = f; }
  bool IsPaused() const override { return false; }
  void UpdateAmmo(std::int32_t mag, std::int32_t reserve, std::int32_t, std::int32_t, bool) override {
    ++ammoUpdates;
    magazine = mag;
    this->reserve = reserve;
  }
  void FlashPlayer() override { ++flashes; }
  void ShowHitMarker() override { ++hitMarkers; }
  void ShowClock(std::int32_t t, bool started, std::int32_t mode, const std::string& next, std::int32_t a,
                 std::int32_t b) override {
    clocks.push_back({t, started, mode, next, a, b});
  }
  void ShowSurvivalWave(std::int32_t wave, std::int32_t countdown) override { waves.push_back({wave, countdown}); }
  void ShowBoards(const std::vector<std::string>& t) override { boards.push_back(t); }
  void ShowFeed(const std::string& t) override { feeds.push_back(t); }
  void HideLoadingScreen() override { ++loadingScreenHides; }
  float health = -1;
  int magazine = -1, reserve = -1, hitMarkers = 0, loadingScreenHides = 0, flashes = 0;
};

struct Machine {
  std::unique_ptr<engine::World> world;
  game::MultiplayerManager* manager = nullptr;
  game::MyPlayerPrefs* prefs = nullptr;
  game::GameController* registry = nullptr;
  std::shared_ptr<engine::MapNavMeshes> navMeshes;
  RecordingHud hud;

  // This machine's own player (clients), or nullptr.
  game::MultiplayerPlayer* LocalPlayer() const { return game::MultiplayerPlayer::playerInstance(*world); }
};

struct MatchOptions {
  int gameMode = 0;
  int gameTimer = 600;
  std::string mapId = "warehouse";
  bool enet = false;
  // The maps' colliders on every machine and the navigation meshes on the
  // server, as the programs have them (tests that place soldiers by hand
  // away from the map leave them out).
  bool mapWorld = false;
};

class MatchHarness {
 public:
  explicit MatchHarness(MatchOptions options = {});
  ~MatchHarness();

  Machine& server() { return *server_; }
  Machine& client(size_t i) { return *clients_.at(i); }
  size_t clientCount() const { return clients_.size(); }
  // The in-memory network (to set its delay, jitter and loss).
  engine::net::MemoryNetwork& network() { return network_; }

  bool StartServer();
  // The server machine as a host: its own client joins as a player.
  bool StartHost();
  // A client world with the given class-0 loadout and name, connecting now.
  Machine& AddClient(const std::string& name, const std::string& primary = "ak47",
                     const std::string& secondary = "m1911");
  // Stops a client's connection and removes its world.
  void RemoveClient(size_t i);

  void Step(int frames = 1);
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 2000);
  // Server copies of the clients' players, in join order.
  std::vector<game::MultiplayerPlayer*> ServerPlayers();

  float dt = 0.02f;

 private:
  std::unique_ptr<Machine> MakeMachine(const std::string& name, bool isServer);
  MatchOptions options_;
  engine::net::MemoryNetwork network_;
  std::unique_ptr<Machine> server_;
  std::vector<std::unique_ptr<Machine>> clients_;
  std::string tempRoot_;
  int machines_ = 0;
};

}  // namespace matchfixture
