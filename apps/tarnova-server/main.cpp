// Dedicated server: runs a match without a local player.
#include <CLI/CLI.hpp>

#include <iostream>

#include "apps/tarnova-server/ContentReport.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

int main(int argc, char** argv) {
  CLI::App app{"TARNOVA dedicated server"};
  std::string config;
  std::string contentDir = "content";
  bool listContent = false;
  app.add_option("--config", config, "Settings file (TOML)");
  app.add_option("--content", contentDir, "Content folder")->capture_default_str();
  app.add_flag("--list-content", listContent, "Load the content, print what it holds and exit");
  CLI11_PARSE(app, argc, argv);

  engine::Settings settings;
  std::string error;
  if (!settings.Load(config, &error)) {
    engine::Log::Error(error);
    return 2;
  }
  if (listContent) return server::PrintContentReport(contentDir, std::cout) ? 0 : 1;
  engine::Log::Info("tarnova-server: no match yet; showing the content");
  return server::PrintContentReport(contentDir, std::cout) ? 0 : 1;
}
