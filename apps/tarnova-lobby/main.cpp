// Lobby web service: server list, announcement, community link, feedback.
#include <CLI/CLI.hpp>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

int main(int argc, char** argv) {
  CLI::App app{"TARNOVA lobby web service"};
  engine::CommandLine commandLine(app);
  int port = -1;
  app.add_option("--port", port, "Port to listen on (default: the settings' lobby.port)")
      ->check(engine::CommandLine::IntRange(1, 65535));
  if (auto code = commandLine.Parse(argc, argv)) return *code;
  if (port < 0) port = commandLine.settings().GetInt("lobby.port");
  if (port < 1 || port > 65535) {
    engine::Log::Error("the lobby port must be 1 to 65535, not " + std::to_string(port));
    return 2;
  }
  engine::Log::Info("tarnova-lobby: not built yet (it would listen on port " + std::to_string(port) + ")");
  return 0;
}
