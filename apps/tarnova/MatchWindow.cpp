/*
 * Opens a window on one match, hosted here or joined elsewhere, and plays it until it is closed,
 * its time is up or the connection is lost. A hosted match runs as two worlds in one process: the
 * host's world serves it, and the player's world joins it over the loopback address as a network
 * client. Open builds the parts in order of dependency, Frame takes input, steps the host, steps
 * the player and draws, and Close takes the worlds down again. The script, the window's events and
 * the HUD all end the match through one quit flag.
 */
#include "apps/tarnova/MatchWindow.h"

#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <thread>

#include "apps/tarnova-server/DedicatedServer.h"
#include "apps/tarnova-server/MatchLog.h"
#include "apps/tarnova/ClientSettings.h"
#include "apps/tarnova/ClientSounds.h"
#include "apps/tarnova/InputScript.h"
#include "apps/tarnova/MatchHud.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/input/Clipboard.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/GlContext.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/SpriteSheet.h"
#include "game/control/PlayerInput.h"
#include "game/hud/UIManager.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/DataFolder.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/view/MatchView.h"
#include "game/services/ClientServices.h"
#include "game/services/DesktopServices.h"
#include "engine/physics/RigidBody.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/weapons/GunCatalog.h"
#include "game/world/GameController.h"

namespace client {

namespace fs = std::filesystem;

// The returned check shares ownership of the name list, so it stays valid after this function
// returns and copies of it use the same list. A missing or malformed file does not throw: the
// document is then no object, the list stays empty and every action name is refused.
InputScript::ActionCheck ScriptActionNames(const std::string& contentDir) {
  auto names = std::make_shared<std::vector<std::string>>();
  std::ifstream in(contentDir + "/input/OnlinePlayer.json");
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_object() && doc.contains("maps") && doc["maps"].is_array())
    for (const auto& map : doc["maps"])
      if (map.is_object() && map.contains("actions") && map["actions"].is_array())
        for (const auto& a : map["actions"])
          if (a.is_object() && a.contains("name") && a["name"].is_string()) names->push_back(a["name"]);
  return [names](const std::string& action) {
    return std::find(names->begin(), names->end(), action) != names->end();
  };
}

namespace {

// Every action of that name, in every map of the set.
void ScriptAction(game::PlayerInput& input, const std::string& name, const std::optional<engine::Vec2>& value) {
  // There is no early exit, because several maps may hold an action of the same name and each of
  // them gets the value. nullopt is what a release passes. A name that matches nothing has no
  // effect.
  for (const auto& map : input.actions().asset().maps())
    for (const auto& action : map->actions())
      if (action->name() == name) action->SetScriptedValue(value);
}

// The loadout and name a new player's menu writes, where the store has none.
void FirstRunDefaults(game::MyPlayerPrefs& prefs) {
  // Each key is tested on its own, so a store with a name but no guns keeps the name and gains
  // only the guns.
  if (prefs.GetString("name").empty()) prefs.SetString("name", "Player", false);
  if (prefs.GetString("gun1class0").empty()) prefs.SetString("gun1class0", "ak47", false);
  if (prefs.GetString("gun2class0").empty()) prefs.SetString("gun2class0", "m1911", false);
}

}  // namespace

MatchWindow::MatchWindow() = default;

// Also covers an Open that failed halfway: it returns without undoing anything, and Close copes
// with parts that were not made.
MatchWindow::~MatchWindow() { Close(); }

// Returns 0 when the match is running, 2 when what was asked for is unusable (script, data folder,
// match options, unknown map) and 1 when something could not be started. The cheap checks come
// first, so most wrong options are reported before a window appears.
int MatchWindow::Open(const MatchWindowOptions& o, const engine::Settings& settings) {
  // Kept as a copy because Frame still reads the time limit, first class, volume and frame cap
  // after Open has returned.
  options_ = o;
  // The HUD's icons come from this content folder, wherever the program runs.
  engine::ui::SpriteSheet::SetContentDir(o.contentDir);
  // A script that does not parse stops everything before a window opens.
  if (!o.inputScript.empty()) {
    std::string error;
    script_ = InputScript::Load(o.inputScript, ScriptActionNames(o.contentDir), &error);
    if (!script_) {
      engine::Log::Error(error);
      return 2;
    }
  }
  const std::string dataDir = game::DataFolder::Resolve(o.dataDir, &settings);
  std::string error;
  if (!game::DataFolder::Check(dataDir, true, &error)) {
    engine::Log::Error(error);
    return 2;
  }

  // Filled in by the check below for a hosted match and used when the host's world is configured;
  // a joining player leaves both at 0.
  int mode = 0, port = 0;
  if (o.host) {
    if (!server::CheckMatchOptions(o.match, settings, &mode, &port, &error)) {
      engine::Log::Error(error);
      return 2;
    }
  }

  engine::render::GlContextOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.visible = true;
  wo.resizable = true;
  // The context has to exist before the renderer, the HUD and the map textures, which all make GL
  // objects.
  gl_ = engine::render::GlContext::Create(wo, &error);
  if (!gl_) {
    engine::Log::Error("cannot open the match window: " + error);
    return 1;
  }
  if (o.fullscreen) SDL_SetWindowFullscreen(gl_->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  renderer_ = engine::render::Renderer::Create(&error);
  if (!renderer_) {
    engine::Log::Error("cannot draw: " + error);
    return 1;
  }

  if (o.host) {
    // The host's match server keeps its own store in a scratch folder: the
    // player's files belong to the player's world.
    std::error_code ec;
    // The process id keeps two programs hosting at once apart: process 4242 uses
    // "tarnova-host-4242". The path is stored before the world is made, so Close removes the
    // folder even if the steps below fail.
    scratch_ = (fs::temp_directory_path(ec) / ("tarnova-host-" + std::to_string(::getpid()))).string();
    game::MatchWorldOptions ho;
    ho.name = "host";
    ho.contentDir = o.contentDir;
    ho.dataDir = scratch_;
    ho.navigation = true;
    ho.navCacheDir = o.navCacheDir;
    ho.navProgressBar = true;
    ho.onlyMaps = o.onlyMaps;
    // Captures Open's locals by reference, so it may only be called while Open is still running.
    ho.configure = [&](game::MultiplayerManager& m) { server::ConfigureMatch(m, o.match, mode, port); };
    host_ = std::make_unique<game::MatchWorld>(game::MatchWorld::Make(ho, &error));
    // A failed Make shows as a missing world; host_ itself is already set by then.
    if (!host_->world) {
      engine::Log::Error(error);
      return 1;
    }
    // A world can come up without the map that was asked for, so the map actually loaded is
    // compared with the request before anyone can connect.
    if (host_->registry->map.mapId != o.match.map) {
      engine::Log::Error("no map '" + o.match.map + "'");
      return 2;
    }
    {
      engine::World::CreationScope scope(*host_->world);
      host_->world->CreateObject("MatchLog").AddComponent<server::MatchLog>().logHits = true;
    }
    // The server has to be listening before the player's world connects further down, since that
    // connection uses the port it really bound.
    if (!host_->manager->StartServer()) return 1;
    engine::Log::Info("hosting " + o.match.mode + " on '" + o.match.map + "', port " +
                      std::to_string(host_->manager->boundPort()));
  }

  input_ = std::make_unique<engine::input::InputSystem>();
  backend_ = std::make_unique<engine::input::SdlInputBackend>(*input_, gl_->window());
  audioDevice_ = std::make_unique<engine::audio::SdlAudioDevice>();
  game::MatchWorldOptions po;
  po.name = "client";
  po.seed = 2;
  po.contentDir = o.contentDir;
  po.dataDir = dataDir;
  po.onlyMaps = o.onlyMaps;
  player_ = std::make_unique<game::MatchWorld>(game::MatchWorld::Make(po, &error));
  if (!player_->world) {
    engine::Log::Error(error);
    return 1;
  }
  engine::World& w = *player_->world;
  FirstRunDefaults(*player_->prefs);
  settings_ = std::make_unique<ClientSettings>(player_->prefs, o.volume);
  // The world gets a plain pointer to settings_, and later one to sounds_ too, so both objects
  // must outlive it. Close therefore resets player_ before sounds_ and leaves settings_ alone.
  w.Set<game::LocalDisplay>(settings_.get());
  if (o.touch) game::UIManager::ForceHandheldLayout(*input_);
  playerInput_ = game::PlayerInput::Install(w, *input_, o.contentDir, &error);
  // The view is only tried once the input is installed, so the one null test below covers both
  // failures and error holds the message of the one that happened.
  view_ = playerInput_ ? game::MatchView::Install(w, o.contentDir, &error) : nullptr;
  if (!view_) {
    engine::Log::Error(error);
    return 1;
  }
  auto& bank = w.Emplace<engine::audio::SoundBank>();
  // Missing sounds are only worth a warning; unlike the other failures here they do not stop the
  // match.
  if (!bank.LoadFile(o.contentDir + "/audio/sounds.json"))
    engine::Log::Warning("no sounds: " + o.contentDir + "/audio/sounds.json did not load");
  hud_ = std::make_unique<MatchHud>();
  // Takes the size from the framebuffer rather than the options, since fullscreen can make it
  // differ from the width and height asked for.
  if (!hud_->Install(w, *input_, bank, o.contentDir, gl_->framebufferWidth(), gl_->framebufferHeight(), &error)) {
    engine::Log::Error("the HUD: " + error);
    return 1;
  }
  // Only sets the flag. The callback comes from the HUD, which must not be destroyed while its own
  // code is still running.
  hud_->ui().onQuit = [this] { quit_ = true; };
  // Desktop platform services: no ads or review flow, the system browser and SDL's clipboard.
  desktop_ = std::make_unique<game::DesktopServices>();
  desktop_->clipboard = [](const std::string& text) {
    std::string clipError;
    const bool ok = engine::input::Clipboard::Copy(text, &clipError);
    if (!ok) engine::Log::Warning("the clipboard: " + clipError);
    return ok;
  };
  services_ = std::make_unique<game::ClientServices>(*desktop_, &settings);
  services_->Install(w);
  services_->Start(input_->device().handheld);
  mixer_ = &w.Emplace<engine::audio::AudioMixer>();
  // The output refers to audioDevice_, so the device has to stay alive as long as the player's
  // world does.
  w.Emplace<engine::audio::AudioOutput>(*mixer_, *audioDevice_);
  sounds_ = std::make_unique<ClientSounds>(bank, *mixer_, w.Get<game::GunCatalog>());
  w.Set<game::PresentationSounds>(sounds_.get());
  player_->manager->networkAddress = host_ ? "127.0.0.1" : o.joinHost;
  player_->manager->networkPort = host_ ? host_->manager->boundPort() : static_cast<std::uint16_t>(o.joinPort);
  if (!player_->manager->StartClient()) return 1;
  // All clocks start after loading, so the load time counts neither towards the time limit nor
  // into the first step. A script handed over later brings its own start.
  opened_ = scriptStart_ = last_ = std::chrono::steady_clock::now();
  return 0;
}

void MatchWindow::StartScript(InputScript script) { StartScript(std::move(script), std::chrono::steady_clock::now()); }

// The start may lie in the past. If the menu began the script 12 seconds ago, the first frame asks
// for everything up to about 12, and a command for second 10 that was not handed out yet runs at
// once.
void MatchWindow::StartScript(InputScript script, std::chrono::steady_clock::time_point start) {
  script_ = std::move(script);
  scriptStart_ = start;
}

void MatchWindow::RunScript(double sinceStart) {
  if (!script_) return;
  // Due hands out each command once, so one timed 2.5 runs in the first frame at or after 2.5
  // seconds. A quit does not break the loop: commands due in the same call still run.
  for (const ScriptCommand& c : script_->Due(sinceStart)) {
    using Kind = ScriptCommand::Kind;
    switch (c.kind) {
      // A press uses the same 2-vector channel as a value, with x at 1 standing for the button
      // held down.
      case Kind::Press: ScriptAction(*playerInput_, c.action, engine::Vec2(1, 0)); break;
      case Kind::Release: ScriptAction(*playerInput_, c.action, std::nullopt); break;
      case Kind::Value: ScriptAction(*playerInput_, c.action, c.value); break;
      // Look and key commands go into the raw input state instead of an action, so they pass
      // through the bindings like a real mouse or keyboard.
      case Kind::Look: input_->state().AddMouseDelta(c.value); break;
      case Kind::Key: input_->state().SetKey(c.key, c.down); break;
      // Only queued here, because this frame's picture does not exist yet; Draw writes the file.
      case Kind::Screenshot: screenshots_.push_back(c.file); break;
      case Kind::Click:
      case Kind::Type: engine::Log::NotAvailable(*player_->world, "clicks and typing in the match window"); break;
      case Kind::Quit: quit_ = true; break;
      case Kind::Teleport: Teleport(c.place, c.yaw); break;
    }
  }
}

// Moves the player's own copy of the soldier; the host's copy is found by its netId and only told
// to expect the jump. That has to happen before the move.
void MatchWindow::Teleport(const engine::Vec3& at, float yaw) {
  game::MultiplayerPlayer* me = game::MultiplayerPlayer::playerInstance(*player_->world);
  if (!host_ || !me) {
    engine::Log::Warning("teleport: only the spawned player of a hosted match can be moved");
    return;
  }
  // The host takes the jump as a staged move, not a too fast one.
  for (game::MultiplayerPlayer* p : host_->world->FindComponents<game::MultiplayerPlayer>())
    if (p->netId() == me->netId()) p->ServerTeleported();
  me->transform().SetPosition(at);
  // Only the yaw is kept; any pitch or roll is reset, so the player lands upright.
  me->transform().SetEulerAngles({0, yaw, 0});
  // Without this, a fall or run from before the jump would carry on at the new place.
  if (auto* body = me->gameObject().GetComponent<engine::RigidBody>()) body->SetVelocity(engine::Vec3(0));
}

// Plays one frame and returns false once the match is over. The order matters: input is complete
// before the HUD reads it, and both worlds have stepped before anything is drawn.
bool MatchWindow::Frame() {
  using Clock = std::chrono::steady_clock;
  if (quit_ || !player_ || !player_->world) return false;
  const auto now = Clock::now();
  // Measured from the opening of the window, not from the script's start; 0 means no limit.
  if (options_.seconds > 0 && std::chrono::duration<double>(now - opened_).count() >= options_.seconds) return false;
  // A stalled machine does not make the next frame a huge step.
  const double realDt = std::chrono::duration<double>(now - last_).count();
  // After a stall of 2 seconds dt is 0.1 while realDt stays 2.0, and both are passed to the
  // worlds. The lower bound keeps the step above zero when two frames fall almost together.
  const float dt = std::clamp(static_cast<float>(realDt), 1e-4f, 0.1f);
  last_ = now;

  input_->BeginFrame();
  // Runs between BeginFrame and Update, so scripted input belongs to the same frame as the events
  // polled below.
  RunScript(std::chrono::duration<double>(now - scriptStart_).count());
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) quit_ = true;
    // With the menu's window still open, closing this one sends no quit event.
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE &&
        e.window.windowID == SDL_GetWindowID(gl_->window()))
      quit_ = true;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
    backend_->HandleEvent(e);
  }
  // The HUD frees the cursor in its menus (pause, class chooser); a window
  // without focus never holds it.
  input_->SetCursorLocked(focused_ && !hud_->ui().cursorFree);
  backend_->EndEvents();
  // Must come after the last event and before the HUD's update, which reads the finished input
  // state.
  input_->Update();
  hud_->Update(gl_->framebufferWidth(), gl_->framebufferHeight());
  // A chosen class closes the chooser the HUD opens with (after its start).
  if (options_.firstClass >= 0 && !classChosen_ && player_->world->time().frameCount > 0) {
    // Set once for the whole match; otherwise the class would be chosen again every frame and the
    // player could not change it.
    classChosen_ = true;
    hud_->ui().ChooseClass(options_.firstClass);
  }
  auto ms = [](Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); };
  auto mark = Clock::now();
  // The host checks movement on the real clock: a stall must not make the
  // moves that queued up during it look too fast.
  if (host_) host_->world->Step(dt, realDt);
  times_.host = ms(mark);
  mark = Clock::now();
  player_->world->Step(dt, realDt);
  sounds_->UpdateVehicles(*player_->world);
  services_->Update(dt, false);
  times_.client = ms(mark);
  // Stays true after a disconnect, so the message below can tell a match that broke off from one
  // that was never joined.
  if (player_->manager->isClientConnected()) wasConnected_ = true;
  // Leaves before drawing. The status of 1 becomes the exit code, while a normal quit keeps the
  // status as it is.
  if (!player_->manager->isClientActive()) {
    const std::string& last = player_->manager->lastError();
    const std::string why = last.empty() ? "connection closed" : last;
    engine::Log::Error(wasConnected_ ? "the match ended: " + why : "cannot join: " + why);
    status_ = 1;
    return false;
  }
  // The pause menu's volume (kept in the store), unless --volume set one.
  mixer_->SetMasterVolume(options_.volume >= 0 ? options_.volume : hud_->ui().Volume());
  mark = Clock::now();
  Draw();
  times_.draw = ms(mark);
  const int fps = settings_->targetFrameRate();
  // The wait is counted from the start of the frame, so the work is part of it: at 60 frames a
  // second the period is about 16.7 ms, 10 ms of work leaves 6.7 ms of sleep, and 20 ms of work
  // leaves none.
  if (fps > 0 && options_.capFrameRate)
    std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps)));
  // A quit raised during this frame takes effect only here, after drawing, so a screenshot due at
  // the same time as the quit is still written.
  return !quit_;
}

void MatchWindow::Draw() {
  // Batches are rebuilt only when the view asks for it, with the old ones cleared first.
  if (view_->TakeStaticBatchRequest()) {
    renderer_->ClearStaticBatches();
    renderer_->BuildStaticBatches(*player_->world);
  }
  // The player's shadow setting, as its record asked the display.
  if (auto* look = player_->world->Get<engine::render::RenderSettings>()) look->shadows = settings_->sunShadows();
  const int width = gl_->framebufferWidth(), height = gl_->framebufferHeight();
  renderer_->Render(*player_->world, width, height);
  // Comes after the 3-D frame because the interface is drawn on top of it.
  hud_->Draw(width, height);
  for (const std::string& file : screenshots_) {
    // Read after the HUD is drawn and before the buffers are swapped, since the back buffer's
    // content is undefined after a swap. The picture therefore includes the interface.
    const engine::render::Image image = gl_->ReadFramebuffer();
    std::error_code ec;
    const fs::path parent = fs::path(file).parent_path();
    // A bare name such as "a.png" has no parent and needs no folder. An error here is not reported
    // by itself; saving then fails and logs the reason.
    if (!parent.empty()) fs::create_directories(parent, ec);
    std::string why;
    if (image.SavePng(file, &why))
      engine::Log::Info("screenshot " + file);
    else
      engine::Log::Error("screenshot " + file + ": " + why);
  }
  // Cleared whether or not the files were saved, so a failed screenshot is not tried again in the
  // next frame.
  screenshots_.clear();
  gl_->SwapBuffers();
}

// May be called more than once: what is gone is null and gets skipped. Afterwards Frame returns
// false, because player_ is empty.
void MatchWindow::Close() {
  // Goodbyes out, then the worlds go before the GL context.
  if (player_ && player_->manager) player_->manager->StopClient();
  if (host_ && host_->manager) {
    host_->manager->StopServer();
    // The steps give the stopped server's world a chance to send what is still queued; they run
    // back to back without waiting for real time.
    for (int i = 0; i < 5; ++i) host_->world->Step(1.0f / 60);
  }
  player_.reset();
  host_.reset();
  services_.reset();
  hud_.reset();
  sounds_.reset();
  renderer_.reset();
  // Done after the host's world is gone, which used this folder as its store. Clearing the path
  // keeps a second Close from deleting again.
  if (!scratch_.empty()) {
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    scratch_.clear();
  }
}

int RunMatchWindow(const MatchWindowOptions& options, const engine::Settings& settings) {
  MatchWindow window;
  // A failed Open returns its code at once, and the window's destructor tidies up what was already
  // made.
  if (const int code = window.Open(options, settings)) return code;
  while (window.Frame()) {
  }
  const int status = window.status();
  window.Close();
  return status;
}

}  // namespace client
