#pragma once
// The game's menu in a window: opens the SDL window with its GL context,
// builds the menu world (with the item and map pictures, the menu soldier
// and the music), and runs the client frame (input, interface, Step, draw)
// at the menu's frame rate until the window is closed. Mouse, keyboard
// (arrows move the focus, Enter submits, Escape goes back), gamepad and
// touch reach the interface. Starting a match hides the menu's window and
// plays the match in its own (StartMatchFromMenu); when that closes, the menu
// comes back on its main page with the store read again.
#include <optional>
#include <string>
#include <vector>

#include "game/frontend/MatchStarter.h"

namespace CLI {
class App;
}
namespace engine {
class Settings;
}

namespace tarnova {

struct MenuWindowOptions {
  std::string contentDir;
  std::string dataDir;  // empty: the "data.dir" setting, then the user folder
  std::string pictureCacheDir;  // empty: the user's cache folder
  int width = 1280, height = 720;
  bool visible = true;
  int fps = 30;
  // Stop after this many drawn frames (0: run until closed), and save the
  // last one as a PNG when a file is named.
  int maxFrames = 0;
  std::string frameShot;
  int startPage = 0;  // the MenuScene shown after the opening (screenshots)
  // A script played across the menu and its matches (times since the first
  // menu frame was drawn).
  std::string inputScript;
  // Handed to the matches started from the menu.
  std::string navCacheDir;            // "": the user's cache
  std::vector<std::string> onlyMaps;  // empty: every map (tests load one)
  int hostedGameTime = 0;             // seconds per hosted game in place of the menu's (0: the menu's)
};

class MenuWindow : public game::MatchStarter {
 public:
  // Adds --frames, --frame-shot and --page; the program's --data-dir and --size fill the rest.
  static void AddOptions(CLI::App& app, MenuWindowOptions& options);

  explicit MenuWindow(MenuWindowOptions options) : options_(std::move(options)) {}
  // The program's exit code: 0 when closed, 1 when the window or the menu
  // cannot be made, 2 for an unusable data folder or a script that does not
  // parse or clicks a widget the screen does not have (all logged).
  int Run(const engine::Settings* settings);

  // Remembers the request; the match starts after the menu's frame.
  void StartMatch(const game::MatchRequest& request) override { pending_ = request; }

 private:
  MenuWindowOptions options_;
  std::optional<game::MatchRequest> pending_;
};

}  // namespace tarnova
