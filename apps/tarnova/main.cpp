// The game: menu, host and client.
#include <CLI/CLI.hpp>
#include <iostream>
#include <optional>

#include "engine/core/CommandLine.h"
#include "engine/core/ContentRoot.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/persistence/PrefsCommand.h"
#ifdef TARNOVA_WITH_CLIENT
#include "apps/tarnova/MenuWindow.h"
#include "apps/tarnova-server/HeadlessClients.h"
#include "apps/tarnova/MatchWindow.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/render/tools/ScreenshotTool.h"
#include "engine/ui/gl/InterfaceScreens.h"
#include "game/frontend/MenuScreens.h"
#endif

// Turns the command line into one job and returns its exit code. The options are bound to local
// variables and option structs first, Parse fills them, and then the first job that applies runs:
// the prefs store, a hosted or joined match, a screenshot, or else the menu. Some values serve
// several jobs, so the match options also carry what the menu needs and the screenshot's map id
// doubles as the hosted map. Bad text in --size, --at, --look or --join, and a content folder that
// is not found, end with code 2 after a logged error.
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
  // Fallthrough hands options this subcommand does not know to its parent, so "prefs set int KEY 5
  // --data-dir DIR" still reaches the --data-dir declared on prefs.
  CLI::App* prefsSet = prefs->add_subcommand("set", "Store one value: set int|float|string KEY VALUE")->fallthrough();
  prefsSet->add_option("kind", prefsArgs.kind)->required()->check(CLI::IsMember({"int", "float", "string"}));
  prefsSet->add_option("key", prefsArgs.key)->required();
  prefsSet->add_option("value", prefsArgs.value)->required();
  CLI::App* prefsRemove = prefs->add_subcommand("remove", "Remove one key: remove KIND KEY")->fallthrough();
  // Binds to the same kind and key fields as set, which works because a subcommand's required
  // options count only when it is used. Remove also takes the list kinds, which set cannot write
  // from a single value.
  prefsRemove->add_option("kind", prefsArgs.kind)
      ->required()
      ->check(CLI::IsMember({"int", "float", "string", "intlist", "floatlist", "stringlist"}));
  prefsRemove->add_option("key", prefsArgs.key)->required();
#ifdef TARNOVA_WITH_CLIENT
  // One frame of a map or an interface screen into a PNG, then exit.
  engine::render::ScreenshotOptions shot;
  std::string shotAt, shotLook;
  app.add_option("--screenshot", shot.file, "Render one frame into this PNG file and exit");
  app.add_option("--map", shot.mapId, "Map id for --screenshot, or of the hosted match (default village)");
  app.add_option("--at", shotAt, "Camera position x,y,z for --screenshot");
  app.add_option("--look", shotLook, "Camera yaw,pitch in degrees for --screenshot");
  app.add_option("--screen", shot.screen, "Interface screen to draw for --screenshot");
  app.add_option("--soldiers", shot.soldiers, "Soldier models to stand in view for --screenshot")
      ->check(engine::CommandLine::IntRange(0, 64));
  app.add_option("--vehicles", shot.vehicles, "Vehicle models (tanks, every fourth a plane) in view for --screenshot")
      ->check(engine::CommandLine::IntRange(0, 32));
  std::string size;
  // Kept as text because it has two forms; it is split after parsing.
  app.add_option("--size", size, "Window size WxH, or the width of the --screenshot picture (height keeps 16:9)");
  // The match window.
  client::MatchWindowOptions match;
  bool host = false;
  std::string join;
  app.add_flag("--host", host, "Host a match in this process and play it");
  app.add_option("--join", join, "Join the match at HOST:PORT and play it");
  app.add_option("--mode", match.match.mode, "Game mode when hosting")->check(CLI::IsMember({"TDM", "FFA", "Survival"}));
  app.add_option("--time", match.match.time, "Seconds per game when hosting")->check(CLI::IsMember({600, 1200, 1800, 9999}));
  app.add_option("--blue-bots", match.match.blueBots, "Bots on team 0 when hosting (all bots in FFA)")
      ->check(engine::CommandLine::NonNegative());
  app.add_option("--red-bots", match.match.redBots, "Bots on team 1 when hosting")->check(engine::CommandLine::NonNegative());
  app.add_option("--difficulty", match.match.difficulty, "Bot difficulty when hosting")->check(engine::CommandLine::IntRange(0, 3));
  app.add_option("--port", match.match.port, "UDP port other players join when hosting, 0 for any free one")
      ->check(engine::CommandLine::IntRange(0, 65535));
  app.add_option("--data-dir", match.dataDir, "Folder of the player data files");
  app.add_flag("--fullscreen", match.fullscreen, "Fill the screen");
  app.add_option("--volume", match.volume, "Sound volume 0 to 1 (default: the stored one)")
      ->check(CLI::Range(0.0f, 1.0f));
  app.add_option("--input-script", match.inputScript, "Play a scripted session from this file (in the menu and its matches without --host or --join)");
  app.add_flag("--touch", match.touch, "Play with the touch panel, the mouse as a finger");
  app.add_option("--seconds", match.seconds, "Close the match window by itself after this many seconds")
      ->check(engine::CommandLine::NonNegative());
  tarnova::MenuWindowOptions menuOptions;
  // Has to come before Parse, which writes through the references bound here, so menuOptions must
  // also stay alive until then.
  tarnova::MenuWindow::AddOptions(app, menuOptions);
#endif
  // A returned code ends the program at once; without one, the bound variables are filled and the
  // settings can be read.
  if (auto code = commandLine.Parse(argc, argv)) return *code;

  const engine::Settings& settings = commandLine.settings();
  std::string error;
  // True when the subcommand was given. Handled ahead of the content lookup, so the store can be
  // inspected without a content folder.
  if (*prefs) {
    using Action = game::PrefsCommandArgs::Action;
    prefsArgs.action = *prefsSet ? Action::Set : *prefsRemove ? Action::Remove : Action::Show;
    return game::PrefsCommand::Run(prefsArgs, &settings, std::cout);
  }
#ifdef TARNOVA_WITH_CLIENT
  if (!size.empty()) {
    // "1280x720" gives w 1280 and h 720. Plain "1280" has no x, so the whole text is the width and
    // h stays 0.
    const auto x = size.find('x');
    int w = 0, h = 0;
    try {
      w = std::stoi(size.substr(0, x));
      if (x != std::string::npos) h = std::stoi(size.substr(x + 1));
    } catch (const std::exception&) {
      // stoi throws on text without a number and on overflow, as for "1280x", whose height is
      // empty. A zero width then fails the range check below, so every parse failure shares one
      // message.
      w = 0;
    }
    // The height is checked only when an x was typed, since 0 otherwise means "not given".
    if (w < 16 || w > 8192 || (x != std::string::npos && (h < 16 || h > 8192))) {
      engine::Log::Error("tarnova: --size wants WxH (16 to 8192 each), not '" + size + "'");
      return 2;
    }
    shot.width = match.width = menuOptions.width = w;
    // A missing height is derived at 16:9: 1280 * 9 / 16 = 720.
    match.height = menuOptions.height = h > 0 ? h : w * 9 / 16;
  }
  const bool playing = host || !join.empty();
  std::optional<std::string> contentDir;
  // Only a match or a screenshot needs the folder here; the menu looks it up itself further down.
  if (playing || !shot.file.empty()) {
    contentDir = engine::ContentRoot::Find(contentOption, &error);
    if (!contentDir) {
      engine::Log::Error(error);
      return 2;
    }
  }
  // Comes before the screenshot, so --host or --join wins when --screenshot is given too.
  if (playing) {
    if (host && !join.empty()) {
      engine::Log::Error("tarnova: --host and --join exclude each other");
      return 2;
    }
    match.contentDir = *contentDir;
    match.host = host;
    // Copied only when named, so the match options otherwise keep their own default map.
    if (!shot.mapId.empty()) match.match.map = shot.mapId;
    if (!join.empty() && !server::ParseHostPort(join, &match.joinHost, &match.joinPort)) {
      engine::Log::Error("tarnova: --join expects HOST:PORT, not '" + join + "'");
      return 2;
    }
    match.navCacheDir = engine::NavMeshCache::FromSettings(settings).folder();
    // A scripted session plays the first class: no one is there to choose.
    if (!match.inputScript.empty()) match.firstClass = 0;
    return client::RunMatchWindow(match, settings);
  }
  if (!shot.file.empty()) {
    // Stores the parsed value and tests it in one step. Without --at nothing is assigned, and the
    // screenshot options keep their initial camera position.
    if (!shotAt.empty() && !(shot.at = engine::render::ScreenshotTool::ParseVec3(shotAt))) {
      engine::Log::Error("tarnova: --at wants x,y,z (three numbers), not '" + shotAt + "'");
      return 2;
    }
    if (!shotLook.empty() && !(shot.look = engine::render::ScreenshotTool::ParseVec2(shotLook))) {
      engine::Log::Error("tarnova: --look wants yaw,pitch (two numbers), not '" + shotLook + "'");
      return 2;
    }
    shot.contentDir = *contentDir;
    // The picture is always 16:9 from its width, whatever height --size named: "800x800" gives 800
    // by 450.
    shot.height = shot.width * 9 / 16;
    // Both sets of screens are registered before Run, so that --screen can name one of them.
    engine::ui::InterfaceScreens::Register(shot.contentDir);
    game::MenuScreens::Register(shot.contentDir);
    return engine::render::ScreenshotTool::Run(shot);
  }
  // No other command: the game opens in its menu.
  if (const auto contentDir = engine::ContentRoot::Find(contentOption, &error)) {
    menuOptions.contentDir = *contentDir;
    // The data folder and input script were parsed into the match options, because one flag serves
    // both windows, and are copied across here.
    menuOptions.dataDir = match.dataDir;
    menuOptions.inputScript = match.inputScript;
    menuOptions.navCacheDir = engine::NavMeshCache::FromSettings(settings).folder();
    return tarnova::MenuWindow(menuOptions).Run(&settings);
  }
  // Reached only when the lookup above failed, which leaves its reason in error.
  engine::Log::Error(error);
  return 2;
#endif
  // With the client built in, every path above has already returned, so only a build without it
  // gets here.
  engine::Log::Info("tarnova: the menu is not available yet; play with --host or --join HOST:PORT");
  return 0;
}
