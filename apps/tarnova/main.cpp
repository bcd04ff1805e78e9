// The game: menu, host and client.
#include <CLI/CLI.hpp>
#include <iostream>

#include "engine/core/CommandLine.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/persistence/PrefsCommand.h"
#ifdef TARNOVA_WITH_CLIENT
#include "apps/tarnova/MenuWindow.h"
#include "engine/render/tools/ScreenshotTool.h"
#include "engine/ui/gl/InterfaceScreens.h"
#include "game/frontend/MenuScreens.h"
#endif

int main(int argc, char** argv) {
  CLI::App app{"TARNOVA"};
  engine::CommandLine commandLine(app);
  std::string contentOption;
  app.add_option("--content", contentOption,
                 "Content folder (default: $TARNOVA_CONTENT, else the one installed with the program)");
  // Inspect and repair the player data store without opening a window.
  game::PrefsCommandArgs prefsArgs;
  CLI::App* prefs =
      app.add_subcommand("prefs", "Print the player data store as JSON, or change one key")->fallthrough();
  prefs->add_option("--data-dir", prefsArgs.dataDir, "Folder of the player data files");
  CLI::App* prefsSet = prefs->add_subcommand("set", "Store one value: set int|float|string KEY VALUE")->fallthrough();
  prefsSet->add_option("kind", prefsArgs.kind)->required()->check(CLI::IsMember({"int", "float", "string"}));
  prefsSet->add_option("key", prefsArgs.key)->required();
  prefsSet->add_option("value", prefsArgs.value)->required();
  CLI::App* prefsRemove = prefs->add_subcommand("remove", "Remove one key: remove KIND KEY")->fallthrough();
  prefsRemove->add_option("kind", prefsArgs.kind)
      ->required()
      ->check(CLI::IsMember({"int", "float", "string", "intlist", "floatlist", "stringlist"}));
  prefsRemove->add_option("key", prefsArgs.key)->required();
#ifdef TARNOVA_WITH_CLIENT
  // One frame of a map or an interface screen into a PNG, then exit.
  engine::render::ScreenshotOptions shot;
  std::string shotAt, shotLook;
  app.add_option("--screenshot", shot.file, "Render one frame into this PNG file and exit");
  app.add_option("--map", shot.mapId, "Map id for --screenshot");
  app.add_option("--at", shotAt, "Camera position x,y,z for --screenshot");
  app.add_option("--look", shotLook, "Camera yaw,pitch in degrees for --screenshot");
  app.add_option("--screen", shot.screen, "Interface screen to draw for --screenshot");
  app.add_option("--soldiers", shot.soldiers, "Soldier models to stand in view for --screenshot")
      ->check(engine::CommandLine::IntRange(0, 64));
  app.add_option("--vehicles", shot.vehicles, "Vehicle models (tanks, every fourth a plane) in view for --screenshot")
      ->check(engine::CommandLine::IntRange(0, 32));
  app.add_option("--size", shot.width, "Width of the --screenshot picture (height keeps 16:9)")
      ->check(engine::CommandLine::IntRange(16, 8192));
  tarnova::MenuWindowOptions menuOptions;
  tarnova::MenuWindow::AddOptions(app, menuOptions);
#endif
  if (auto code = commandLine.Parse(argc, argv)) return *code;

  const engine::Settings& settings = commandLine.settings();
  std::string error;
  if (*prefs) {
    using Action = game::PrefsCommandArgs::Action;
    prefsArgs.action = *prefsSet ? Action::Set : *prefsRemove ? Action::Remove : Action::Show;
    return game::PrefsCommand::Run(prefsArgs, &settings, std::cout);
  }
#ifdef TARNOVA_WITH_CLIENT
  if (!shot.file.empty()) {
    if (!shotAt.empty() && !(shot.at = engine::render::ScreenshotTool::ParseVec3(shotAt))) {
      engine::Log::Error("tarnova: --at wants x,y,z (three numbers), not '" + shotAt + "'");
      return 2;
    }
    if (!shotLook.empty() && !(shot.look = engine::render::ScreenshotTool::ParseVec2(shotLook))) {
      engine::Log::Error("tarnova: --look wants yaw,pitch (two numbers), not '" + shotLook + "'");
      return 2;
    }
    const auto contentDir = engine::ContentRoot::Find(contentOption, &error);
    if (!contentDir) {
      engine::Log::Error(error);
      return 2;
    }
    shot.contentDir = *contentDir;
    shot.height = shot.width * 9 / 16;
    engine::ui::InterfaceScreens::Register(shot.contentDir);
    game::MenuScreens::Register(shot.contentDir);
    return engine::render::ScreenshotTool::Run(shot);
  }
  // No other command: the game opens in its menu.
  if (const auto contentDir = engine::ContentRoot::Find(contentOption, &error)) {
    menuOptions.contentDir = *contentDir;
    return tarnova::MenuWindow(menuOptions).Run(&settings);
  }
  engine::Log::Error(error);
  return 2;
#endif
  engine::Log::Info("tarnova: the client is not built yet");
  return 0;
}
