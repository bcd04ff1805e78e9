// Lobby web service: server list, announcement, community link, feedback.
#include <CLI/CLI.hpp>

#include "engine/core/Log.h"

int main(int argc, char** argv) {
  CLI::App app{"TARNOVA lobby web service"};
  int port = 8964;
  app.add_option("--port", port, "Port to listen on");
  CLI11_PARSE(app, argc, argv);
  engine::Log::Info("tarnova-lobby: not built yet");
  return 0;
}
