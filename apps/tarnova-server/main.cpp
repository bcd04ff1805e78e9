// Dedicated server: runs a match without a local player.
#include <CLI/CLI.hpp>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

int main(int argc, char** argv) {
  CLI::App app{"TARNOVA dedicated server"};
  std::string config;
  app.add_option("--config", config, "Settings file (TOML)");
  CLI11_PARSE(app, argc, argv);

  engine::Settings settings;
  std::string error;
  if (!settings.Load(config, &error)) {
    engine::Log::Error(error);
    return 2;
  }
  engine::Log::Info("tarnova-server: no match content yet");
  return 0;
}
