#pragma once
// Runs a dedicated match. It plays the menu's role for a machine without a
// menu: the options and the settings file give the match settings, which it
// writes into the match server's fields before starting it.
#include <cstdint>
#include <functional>
#include <string>

namespace engine {
class Settings;
}
namespace game {
class MultiplayerManager;
}

namespace server {

struct DedicatedServerOptions {
  std::string contentDir;    // the content folder (engine::ContentRoot finds it)
  std::string map = "warehouse";
  std::string mode = "TDM";  // TDM, FFA or Survival
  int time = 600;            // 600, 1200, 1800 or 9999 seconds
  int blueBots = 0;
  int redBots = 0;
  int difficulty = 1;        // 0..3
  int port = -1;             // -1: the settings' server.port; 0: any free port
  int maxPlayers = 16;       // players at once; more are refused ("The server is full.")
  std::string name;          // "": the settings' server.name
  std::string address;       // "": the settings' server.address, else "localhost"
  std::string dataDir;
  std::string lobby;         // "HOST:PORT" of the lobby; "": the settings' lobby.host and lobby.port
  bool noLobby = false;      // announce to no lobby
  double seconds = 0;        // stop by itself after this long (0: run until a signal)
};

// Takes the match settings of the settings file ("match.map", "match.mode",
// "match.time", "match.blue_bots", "match.red_bots", "match.difficulty")
// for every option not given on the command line (isGiven tells which were).
void ApplyMatchSettings(DedicatedServerOptions& options, const engine::Settings& settings,
                        const std::function<bool(const std::string& option)>& isGiven);

// The process exit code: 0 after a clean stop, 1 when the match cannot start,
// 2 when the data folder is not a folder or cannot be made.
int RunDedicatedServer(const DedicatedServerOptions& options, const engine::Settings& settings);

// Checks the match settings as the menu limits them (mode, time, bots per
// team on the map, difficulty, port); gives the mode number and the port to
// bind (the settings' server.port when the options leave it at -1).
bool CheckMatchOptions(const DedicatedServerOptions& options, const engine::Settings& settings, int* mode, int* port,
                       std::string* error);

// Writes the checked match settings into the match server, as the menu does
// (map, mode, time, bots, difficulty, port, players at once).
void ConfigureMatch(game::MultiplayerManager& manager, const DedicatedServerOptions& options, int mode, int port);

// The mode number of a mode name, or -1.
int ParseGameMode(const std::string& mode);

}  // namespace server
