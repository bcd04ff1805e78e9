/*
 * Turns options and settings into a running match and keeps it going until a signal or the time
 * limit. The settings are checked first, then the world is built with a callback that writes them
 * into the match manager, and only then is the server started. ApplyMatchSettings is not called by
 * RunDedicatedServer, so a caller that wants the file's match settings has to apply them
 * beforehand.
 */
#include "apps/tarnova-server/DedicatedServer.h"

#include <memory>

#include "apps/tarnova-server/ConsoleKeys.h"
#include "apps/tarnova-server/HeadlessClients.h"
#include "apps/tarnova-server/MatchLog.h"
#include "apps/tarnova-server/RunLoop.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/nav/NavMeshCache.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/DataFolder.h"
#include "game/world/GameController.h"
#include "game/world/types/GameMode.h"

namespace server {

// The comparison is case sensitive: "tdm" gives -1, which CheckMatchOptions reports as an unknown
// mode.
int ParseGameMode(const std::string& mode) {
  if (mode == "TDM") return game::ToInt(game::GameMode::TDM);
  if (mode == "FFA") return game::ToInt(game::GameMode::FFA);
  if (mode == "Survival") return game::ToInt(game::GameMode::Survival);
  return -1;
}

// The order of precedence is command line, settings file, then the value already in the field.
// Asking isGiven instead of comparing with the default matters when a default is typed: "--time
// 600" stays 600 even if match.time is 1200.
void ApplyMatchSettings(DedicatedServerOptions& o, const engine::Settings& settings,
                        const std::function<bool(const std::string&)>& isGiven) {
  auto text = [&](const char* option, const char* key, std::string& field) {
    if (!isGiven(option) && settings.Has(key)) field = settings.GetString(key);
  };
  auto number = [&](const char* option, const char* key, int& field) {
    if (!isGiven(option) && settings.Has(key)) field = settings.GetInt(key);
  };
  text("--map", "match.map", o.map);
  text("--mode", "match.mode", o.mode);
  number("--time", "match.time", o.time);
  number("--blue-bots", "match.blue_bots", o.blueBots);
  number("--red-bots", "match.red_bots", o.redBots);
  number("--difficulty", "match.difficulty", o.difficulty);
}

// Stops at the first value out of range and describes it in error. mode and port are only
// meaningful when the result is true, because mode is written before the checks are through.
bool CheckMatchOptions(const DedicatedServerOptions& o, const engine::Settings& settings, int* mode, int* port,
                       std::string* error) {
  *mode = ParseGameMode(o.mode);
  if (*mode < 0) {
    *error = "unknown game mode '" + o.mode + "' (TDM, FFA or Survival)";
    return false;
  }
  // The same choices the menu offers, also for values from the settings file.
  if (o.time != 600 && o.time != 1200 && o.time != 1800 && o.time != 9999) {
    *error = "the game time must be 600, 1200, 1800 or 9999 seconds, not " + std::to_string(o.time);
    return false;
  }
  // The limit depends on the map, so the message names both. Whether the map exists is not tested
  // here; RunDedicatedServer finds that out once the catalogue is loaded.
  const int botLimit = game::MultiplayerManager::MaxBotsPerTeam(o.map);
  if (o.blueBots < 0 || o.blueBots > botLimit || o.redBots < 0 || o.redBots > botLimit) {
    *error = "bots must be 0 to " + std::to_string(botLimit) + " per team on the map '" + o.map + "'";
    return false;
  }
  if (o.difficulty < 0 || o.difficulty > 3) {
    *error = "the bot difficulty must be 0 to 3";
    return false;
  }
  // 0 lets the system pick a free port (the start line names it).
  *port = o.port >= 0 ? o.port : settings.GetInt("server.port");
  if (*port < 0 || *port > 65535) {
    *error = "the port must be 0 to 65535, not " + std::to_string(*port);
    return false;
  }
  return true;
}

void ConfigureMatch(game::MultiplayerManager& m, const DedicatedServerOptions& o, int mode, int port) {
  m.mapId = o.map;
  m.gameMode = mode;
  m.gameTimer = o.time;
  m.blueBotCount = o.blueBots;
  m.redBotCount = o.redBots;
  m.botDifficulty = o.difficulty;
  // The narrowing keeps the value because CheckMatchOptions has already limited the port to 0 to
  // 65535; call that first.
  m.networkPort = static_cast<std::uint16_t>(port);
  m.maxConnections = o.maxPlayers;
}

int RunDedicatedServer(const DedicatedServerOptions& o, const engine::Settings& settings) {
  int mode = 0, port = 0;
  std::string checkError;
  if (!CheckMatchOptions(o, settings, &mode, &port, &checkError)) {
    engine::Log::Error(checkError);
    return 1;
  }
  // The option comes first, then server.address from the settings, and "localhost" when both are
  // empty.
  std::string address = o.address.empty() ? settings.GetString("server.address") : o.address;
  if (address.empty()) address = "localhost";
  const std::string name = o.name.empty() ? settings.GetString("server.name") : o.name;
  std::string lobbyHost = settings.GetString("lobby.host");
  int lobbyPort = settings.GetInt("lobby.port");
  // ParseHostPort writes its outputs only when it succeeds, and then replaces both the host and
  // the port taken from the settings.
  if (!o.lobby.empty() && !ParseHostPort(o.lobby, &lobbyHost, &lobbyPort)) {
    engine::Log::Error("--lobby expects HOST:PORT, not '" + o.lobby + "'");
    return 1;
  }
  // Done last so that noLobby overrides the settings and --lobby alike.
  if (o.noLobby) lobbyHost.clear();

  game::MatchWorldOptions wo;
  wo.name = "server";
  wo.contentDir = o.contentDir;
  wo.dataDir = game::DataFolder::Resolve(o.dataDir, &settings);
  // Spawns land on the navigation mesh and bots walk it; a map whose mesh
  // is not cached yet is built now, with a progress bar.
  wo.navigation = true;
  wo.navCacheDir = engine::NavMeshCache::FromSettings(settings).folder();
  wo.navProgressBar = true;
  std::string folderError;
  if (!game::DataFolder::Check(wo.dataDir, true, &folderError)) {
    engine::Log::Error(folderError);
    return 2;
  }
  // The callback captures locals by reference, so it must not be called after this function has
  // returned.
  wo.configure = [&](game::MultiplayerManager& m) {
    ConfigureMatch(m, o, mode, port);
    m.isDedicatedServer = true;
    m.serverIPAddress = address;
    m.serverPort = port;
    m.serverName = name;
    m.lobbyHost = lobbyHost;
    m.lobbyPort = lobbyPort;
  };
  std::string error;
  game::MatchWorld server = game::MatchWorld::Make(wo, &error);
  if (!server.world) {
    engine::Log::Error(error);
    return 1;
  }
  // An unknown map name shows up as a loaded map whose id differs from the requested one. The
  // message then lists the known ids, separated by commas, so that the operator can correct the
  // option.
  if (server.registry->map.mapId != o.map) {
    std::string ids;
    for (const auto& m : server.registry->maps) ids += (ids.empty() ? "" : ", ") + m.mapId;
    engine::Log::Error("no map '" + o.map + "' (maps: " + ids + ")");
    return 1;
  }
  if (!server.registry->catalogError().empty()) return 1;
  {
    engine::World::CreationScope scope(*server.world);
    server.world->CreateObject("MatchLog").AddComponent<MatchLog>();
  }
  // "b" on the server's own terminal ends the current phase in 5 s.
  auto keys = std::make_shared<ConsoleKeys>();
  // Capturing the shared pointer by value keeps the key reader, with its half-typed line, alive as
  // long as the manager holds this callback.
  server.manager->phaseShortcutPressed = [keys] { return keys->Pressed('b'); };
  if (!server.manager->StartServer()) return 1;
  // boundPort is logged instead of port, since port may be 0 when the system was asked to choose.
  engine::Log::Info("dedicated server '" + name + "' on port " + std::to_string(server.manager->boundPort()) +
                    ": " + o.mode + " on '" + o.map + "', " + std::to_string(o.time) + " s games");

  InstallStopSignals();
  // The frame callback always returns true, so it never ends the run by itself; StopRequested
  // afterwards tells a signal from the time limit.
  RunFrames(o.seconds, 60, [&](float dt, double realDt) {
    server.world->Step(dt, realDt);
    return true;
  });

  engine::Log::Info(StopRequested() ? "stopping on request" : "stopping after the set time");
  // Closing the server tells every client; a few frames let the goodbyes out.
  server.manager->StopServer();
  for (int i = 0; i < 5; ++i) server.world->Step(1.0f / 60.0f);
  return 0;
}

}  // namespace server
