#pragma once
// The game's match window: hosts a match in this process (the match server
// world, reachable by other players over UDP, and the local player's client
// world joined to it) or joins one, and plays it in a window: SDL events into
// the input devices, the action set and the controller, both worlds
// stepped, the frame drawn from the player's head camera, sound mixed.
#include <string>

namespace engine {
class Settings;
}

namespace client {

struct MatchWindowOptions {
  std::string contentDir;
  std::string dataDir;  // "": the settings' data folder
  // Hosting: the match settings (checked as the dedicated server checks them).
  bool host = true;
  std::string map = "village";
  std::string mode = "TDM";
  int time = 600;
  int blueBots = 0;
  int redBots = 0;
  int difficulty = 1;
  int port = -1;  // -1: the settings' server.port; 0: any free port
  // Joining.
  std::string joinHost;
  int joinPort = 0;
  // The window.
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  float volume = -1;  // 0..1; < 0: the store's "volume"
  std::string inputScript;
  // Stop by itself after this long (0: until the window closes or the script quits).
  double seconds = 0;
  std::string navCacheDir;  // "": the user's cache
};

// The process exit code: 0 after a normal end, 1 when the match cannot
// start or the connection is lost, 2 for bad options (an input script line
// that does not parse, a data folder that is not one).
int RunMatchWindow(const MatchWindowOptions& options, const engine::Settings& settings);

}  // namespace client
