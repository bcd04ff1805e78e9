#pragma once
// Leaving the menu for a match: hosting one (with a local player or as a
// dedicated server) or joining one, as the menu asked, in this process.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "apps/tarnova-server/DedicatedServer.h"
#include "apps/tarnova/InputScript.h"
#include "game/frontend/MatchStarter.h"

namespace engine {
class Settings;
}

namespace tarnova {

struct MenuMatchOptions {
  std::string contentDir;
  std::string dataDir;
  std::string navCacheDir;            // "": the user's cache
  std::vector<std::string> onlyMaps;  // empty: every map (tests load one)
  int width = 1280, height = 720;
  // Seconds per game of a hosted match in place of the menu's choice (0:
  // the menu's); the menu offers 10 minutes at least, tests play shorter.
  int gameTime = 0;
  // The script the menu runs, handed to the match window and back; its
  // times count from scriptStart.
  std::optional<client::InputScript>* script = nullptr;
  std::chrono::steady_clock::time_point scriptStart;
};

struct MenuMatchResult {
  int status = 0;            // the match's exit code (0: ended normally)
  bool closeProgram = false;  // a dedicated server ran: the program ends with it
};

// The match request as match options ("TDM", "FFA" or "Survival" for the mode).
server::DedicatedServerOptions MatchOptionsOf(const game::MatchRequest& request);

// Runs the match until its window closes (a dedicated server: until it is
// stopped). The caller hides the menu's window meanwhile.
MenuMatchResult StartMatchFromMenu(const game::MatchRequest& request, const MenuMatchOptions& options,
                                   const engine::Settings& settings);

}  // namespace tarnova
