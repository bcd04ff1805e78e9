#pragma once
// The game's match window: hosts a match in this process (the match server
// world, reachable by other players over UDP, and the local player's client
// world joined to it) or joins one, and plays it in a window: SDL events into
// the input devices, the action set and the controller, both worlds
// stepped, the frame drawn from the player's head camera, sound mixed.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/tarnova-server/DedicatedServer.h"
#include "apps/tarnova/InputScript.h"
#include "engine/core/MathTypes.h"

namespace engine {
class Settings;
namespace render {
class GlContext;
class Renderer;
}  // namespace render
namespace input {
class InputSystem;
class SdlInputBackend;
}  // namespace input
namespace audio {
class AudioMixer;
class SdlAudioDevice;
}  // namespace audio
}  // namespace engine

namespace game {
class ClientServices;
class DesktopServices;
class MatchView;
class MatchWorld;
class PlayerInput;
}  // namespace game

namespace client {

// A player's hosted match starts on "village".
inline server::DedicatedServerOptions HostedMatch() {
  server::DedicatedServerOptions o;
  o.map = "village";
  return o;
}

struct MatchWindowOptions {
  std::string contentDir;
  std::string dataDir;  // "": the settings' data folder
  // Hosting: the match settings, checked and applied as the dedicated
  // server does (port -1: the settings' server.port; 0: any free port).
  bool host = true;
  server::DedicatedServerOptions match = HostedMatch();
  // Joining.
  std::string joinHost;
  int joinPort = 0;
  // The window.
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  float volume = -1;  // 0..1; < 0: the store's "volume"
  std::string inputScript;
  // The class chosen for the player at once (0..3); -1: the HUD's class chooser.
  int firstClass = -1;
  // The handheld layout with the touch panel, the mouse acting as a finger.
  bool touch = false;
  // Stop by itself after this long (0: until the window closes or the script quits).
  double seconds = 0;
  std::string navCacheDir;  // "": the user's cache
  std::vector<std::string> onlyMaps;  // empty: every map (tests load one)
  // Frames are paced to the display's target rate (benchmarks run flat out).
  bool capFrameRate = true;
};

// Where the last frame's time went, milliseconds.
struct FrameTimes {
  double host = 0;    // the hosted match server's step
  double client = 0;  // the player's world: simulation, networking, presentation, sound mixing
  double draw = 0;    // drawing and presenting the picture
};

class ClientSettings;
class ClientSounds;
class MatchHud;

// The action names of the "OnlinePlayer" set, for checking a script.
InputScript::ActionCheck ScriptActionNames(const std::string& contentDir);

class MatchWindow {
 public:
  MatchWindow();
  ~MatchWindow();
  MatchWindow(const MatchWindow&) = delete;
  MatchWindow& operator=(const MatchWindow&) = delete;

  // Opens the window and starts the match (hosted or joined). 0 when it
  // runs, else the exit code (see RunMatchWindow) after an error line.
  int Open(const MatchWindowOptions& options, const engine::Settings& settings);
  // One frame of the real clock; false once the window closed, the script
  // quit, the time ran out or the connection was lost (status() tells).
  bool Frame();
  // Stops the match and lets the goodbyes out.
  void Close();
  int status() const { return status_; }
  const FrameTimes& lastFrame() const { return times_; }

  // Plays a script from now on, in place of the one given at Open (tests
  // stage a scene first); its times count from `start` (the menu hands over
  // the script it runs, timed from the program's start).
  void StartScript(InputScript script);
  void StartScript(InputScript script, std::chrono::steady_clock::time_point start);
  // The script with the commands not yet run (handed back to the menu).
  std::optional<InputScript> TakeScript() { return std::exchange(script_, std::nullopt); }
  // Closes the window at the end of this frame (the pause menu's Quit).
  void RequestClose() { quit_ = true; }
  // The host's world (null when joined) and the player's.
  game::MatchWorld* host() { return host_.get(); }
  game::MatchWorld& player() { return *player_; }
  engine::render::Renderer& renderer() { return *renderer_; }
  engine::render::GlContext& gl() { return *gl_; }
  MatchHud& hud() { return *hud_; }
  ClientSounds& sounds() { return *sounds_; }

 private:
  void RunScript(double sinceStart);
  void Teleport(const engine::Vec3& at, float yaw);
  void Draw();

  MatchWindowOptions options_;
  std::optional<InputScript> script_;
  std::unique_ptr<engine::render::GlContext> gl_;
  std::unique_ptr<engine::render::Renderer> renderer_;
  // The devices outlive the worlds that read them.
  std::unique_ptr<engine::input::InputSystem> input_;
  std::unique_ptr<engine::input::SdlInputBackend> backend_;
  std::unique_ptr<engine::audio::SdlAudioDevice> audioDevice_;
  std::unique_ptr<ClientSettings> settings_;
  std::unique_ptr<ClientSounds> sounds_;
  std::unique_ptr<game::MatchWorld> host_;
  std::unique_ptr<game::MatchWorld> player_;
  std::unique_ptr<MatchHud> hud_;
  std::unique_ptr<game::DesktopServices> desktop_;
  std::unique_ptr<game::ClientServices> services_;
  game::PlayerInput* playerInput_ = nullptr;
  game::MatchView* view_ = nullptr;
  engine::audio::AudioMixer* mixer_ = nullptr;
  std::string scratch_;
  std::chrono::steady_clock::time_point opened_, scriptStart_, last_;
  std::vector<std::string> screenshots_;
  bool quit_ = false, focused_ = true, classChosen_ = false, wasConnected_ = false;
  int status_ = 0;
  FrameTimes times_;
};

// Opens the window and plays until it closes. The process exit code: 0
// after a normal end, 1 when the match cannot start or the connection is
// lost, 2 for bad options (an input script line that does not parse, a data
// folder that is not one).
int RunMatchWindow(const MatchWindowOptions& options, const engine::Settings& settings);

}  // namespace client
