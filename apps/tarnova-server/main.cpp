// Dedicated server: runs a match without a local player.
#include <CLI/CLI.hpp>

#include <iostream>

#include "apps/tarnova-server/ContentReport.h"
#include "apps/tarnova-server/DedicatedServer.h"
#include "apps/tarnova-server/HeadlessClients.h"
#include "apps/tarnova-server/TreeBaking.h"
#include "engine/core/CommandLine.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/nav/NavMeshCache.h"

// Turns the command line into one of four runs: the content report, tree baking, headless players
// or the dedicated server. Options are bound to variables, then parsed, then the content folder is
// found, as every run needs it. The runs are tested in that order, so --list-content wins over
// --bake-tree-colliders, and that over --connect. Exit code 2 is returned here for a content
// folder that is not found or a malformed HOST:PORT.
int main(int argc, char** argv) {
  CLI::App app{"TARNOVA dedicated server"};
  engine::CommandLine commandLine(app);
  std::string contentOption;
  bool listContent = false;
  app.add_option("--content", contentOption,
                 "Content folder (default: $TARNOVA_CONTENT, else the one installed with the program)");
  app.add_flag("--list-content", listContent, "Load the content, print what it holds and exit");
  std::string bakeTrees;
  app.add_option("--bake-tree-colliders", bakeTrees,
                 "Write the tree capsules of the map with this id into its map file and exit");
  server::DedicatedServerOptions match;
  // The default shown in the help is the value the options struct holds at this moment, so
  // defaults are changed in the struct.
  app.add_option("--map", match.map, "Map id")->capture_default_str();
  app.add_option("--mode", match.mode, "Game mode")->check(CLI::IsMember({"TDM", "FFA", "Survival"}))->capture_default_str();
  app.add_option("--time", match.time, "Seconds per game")->check(CLI::IsMember({600, 1200, 1800, 9999}))->capture_default_str();
  app.add_option("--blue-bots", match.blueBots, "Bots on team 0 (all bots in FFA); at most 50 on desert and island, 15 elsewhere")
      ->check(engine::CommandLine::NonNegative());
  app.add_option("--red-bots", match.redBots, "Bots on team 1 (same limits)")->check(engine::CommandLine::NonNegative());
  app.add_option("--difficulty", match.difficulty, "Bot difficulty")->check(engine::CommandLine::IntRange(0, 3))->capture_default_str();
  app.add_option("--port", match.port, "UDP port, 0 for any free one (default: the settings' server.port)")
      ->check(engine::CommandLine::IntRange(0, 65535));
  app.add_option("--max-players", match.maxPlayers, "Players at once")->check(engine::CommandLine::IntRange(1, 64))->capture_default_str();
  app.add_option("--name", match.name, "Server name announced to the lobby");
  app.add_option("--address", match.address, "Address announced to the lobby");
  app.add_option("--data-dir", match.dataDir, "Folder of the data files");
  app.add_option("--lobby", match.lobby, "Announce to the lobby at HOST:PORT (default: the settings' lobby.host and lobby.port)");
  app.add_flag("--no-lobby", match.noLobby, "Announce to no lobby");
  app.add_option("--seconds", match.seconds, "Stop by itself after this many seconds")
      ->check(engine::CommandLine::NonNegative());
  std::string connect;
  int clients = 1;
  app.add_option("--connect", connect, "Run headless players against HOST:PORT instead of a server");
  app.add_option("--clients", clients, "Number of headless players")->check(engine::CommandLine::IntRange(1, 64));
  // The bound variables hold the user's values only from here on. A code of 0 ends the program
  // too, since the test is whether there is a code, not what it is.
  if (auto code = commandLine.Parse(argc, argv)) return *code;

  const engine::Settings& settings = commandLine.settings();
  std::string error;
  const auto contentDir = engine::ContentRoot::Find(contentOption, &error);
  if (!contentDir) {
    engine::Log::Error(error);
    return 2;
  }
  if (listContent) return server::PrintContentReport(*contentDir, std::cout) ? 0 : 1;
  if (!bakeTrees.empty()) return server::BakeTreeColliders(*contentDir, bakeTrees, std::cout);
  if (!connect.empty()) {
    server::HeadlessClientOptions headless;
    headless.contentDir = *contentDir;
    headless.clients = clients;
    // --seconds is bound to the server's options but limits the headless run as well.
    headless.seconds = match.seconds;
    headless.navCacheDir = engine::NavMeshCache::FromSettings(settings).folder();
    if (!server::ParseHostPort(connect, &headless.host, &headless.port)) {
      engine::Log::Error("--connect expects HOST:PORT, not '" + connect + "'");
      return 2;
    }
    return server::RunHeadlessClients(headless);
  }
  match.contentDir = *contentDir;
  // A value alone does not show whether the user typed it or it is the default, so the callback
  // answers that by option name. CLI11 throws for a name that was not added above, so renaming an
  // option means changing the names asked for as well.
  server::ApplyMatchSettings(match, settings, [&](const std::string& option) { return app.count(option) > 0; });
  return server::RunDedicatedServer(match, settings);
}
