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
#include "apps/tarnova/ClientSettings.h"
#include "apps/tarnova/InputScript.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "game/control/PlayerInput.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/DataFolder.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/view/MatchView.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/world/GameController.h"

namespace client {

namespace fs = std::filesystem;

namespace {

// The action names of the "OnlinePlayer" set, for checking a script.
InputScript::ActionCheck ActionNames(const std::string& contentDir) {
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

// Every action of that name, in every map of the set.
void ScriptAction(game::PlayerInput& input, const std::string& name, const std::optional<engine::Vec2>& value) {
  for (const auto& map : input.actions().asset().maps())
    for (const auto& action : map->actions())
      if (action->name() == name) action->SetScriptedValue(value);
}

// The loadout and name a new player's menu writes, where the store has none.
void FirstRunDefaults(game::MyPlayerPrefs& prefs) {
  if (prefs.GetString("name").empty()) prefs.SetString("name", "Player", false);
  if (prefs.GetString("gun1class0").empty()) prefs.SetString("gun1class0", "ak47", false);
  if (prefs.GetString("gun2class0").empty()) prefs.SetString("gun2class0", "m1911", false);
}

struct Audio {
  engine::audio::SdlAudioDevice device;
  engine::audio::AudioMixer* mixer = nullptr;
};

}  // namespace

int RunMatchWindow(const MatchWindowOptions& o, const engine::Settings& settings) {
  // A script that does not parse stops everything before a window opens.
  std::optional<InputScript> script;
  if (!o.inputScript.empty()) {
    std::string error;
    script = InputScript::Load(o.inputScript, ActionNames(o.contentDir), &error);
    if (!script) {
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

  int mode = 0, port = 0;
  if (o.host) {
    server::DedicatedServerOptions check;
    check.map = o.map;
    check.mode = o.mode;
    check.time = o.time;
    check.blueBots = o.blueBots;
    check.redBots = o.redBots;
    check.difficulty = o.difficulty;
    check.port = o.port;
    if (!server::CheckMatchOptions(check, settings, &mode, &port, &error)) {
      engine::Log::Error(error);
      return 2;
    }
  }

  engine::render::GlContextOptions wo;
  wo.width = o.width;
  wo.height = o.height;
  wo.visible = true;
  wo.resizable = true;
  auto gl = engine::render::GlContext::Create(wo, &error);
  if (!gl) {
    engine::Log::Error("cannot open the match window: " + error);
    return 1;
  }
  if (o.fullscreen) SDL_SetWindowFullscreen(gl->window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
  auto renderer = engine::render::Renderer::Create(&error);
  if (!renderer) {
    engine::Log::Error("cannot draw: " + error);
    return 1;
  }

  // The host's match server keeps its own store in a scratch folder: the
  // player's files belong to the player's world.
  std::error_code ec;
  const fs::path scratch = fs::temp_directory_path(ec) / ("tarnova-host-" + std::to_string(::getpid()));
  std::optional<game::MatchWorld> host;
  if (o.host) {
    game::MatchWorldOptions ho;
    ho.name = "host";
    ho.contentDir = o.contentDir;
    ho.dataDir = scratch.string();
    ho.navigation = true;
    ho.navCacheDir = o.navCacheDir;
    ho.navProgressBar = true;
    ho.configure = [&](game::MultiplayerManager& m) {
      m.mapId = o.map;
      m.gameMode = mode;
      m.gameTimer = o.time;
      m.blueBotCount = o.blueBots;
      m.redBotCount = o.redBots;
      m.botDifficulty = o.difficulty;
      m.networkPort = static_cast<std::uint16_t>(port);
    };
    host = game::MatchWorld::Make(ho, &error);
    if (!host->world) {
      engine::Log::Error(error);
      return 1;
    }
    if (host->registry->map.mapId != o.map) {
      engine::Log::Error("no map '" + o.map + "'");
      return 2;
    }
    if (!host->manager->StartServer()) return 1;
    engine::Log::Info("hosting " + o.mode + " on '" + o.map + "', port " +
                      std::to_string(host->manager->boundPort()));
  }

  // The devices outlive the world that reads them.
  engine::input::InputSystem input;
  engine::input::SdlInputBackend backend(input, gl->window());
  Audio audio;
  std::unique_ptr<ClientSettings> clientSettings;
  game::MatchWorld player;
  {
    game::MatchWorldOptions po;
    po.name = "client";
    po.seed = 2;
    po.contentDir = o.contentDir;
    po.dataDir = dataDir;
    player = game::MatchWorld::Make(po, &error);
    if (!player.world) {
      engine::Log::Error(error);
      return 1;
    }
    engine::World& w = *player.world;
    FirstRunDefaults(*player.prefs);
    clientSettings = std::make_unique<ClientSettings>(player.prefs, o.volume);
    w.Set<game::ControllerHud>(clientSettings.get());
    w.Set<game::LocalDisplay>(clientSettings.get());
    if (!game::PlayerInput::Install(w, input, o.contentDir, &error) ||
        !game::MatchView::Install(w, o.contentDir, &error)) {
      engine::Log::Error(error);
      return 1;
    }
    auto& bank = w.Emplace<engine::audio::SoundBank>();
    if (!bank.LoadFile(o.contentDir + "/audio/sounds.json"))
      engine::Log::Warning("no sounds: " + o.contentDir + "/audio/sounds.json did not load");
    audio.mixer = &w.Emplace<engine::audio::AudioMixer>();
    w.Emplace<engine::audio::AudioOutput>(*audio.mixer, audio.device);
    player.manager->networkAddress = o.host ? "127.0.0.1" : o.joinHost;
    player.manager->networkPort = o.host ? host->manager->boundPort() : static_cast<std::uint16_t>(o.joinPort);
    if (!player.manager->StartClient()) return 1;
  }
  game::PlayerInput* playerInput = game::PlayerInput::instance(*player.world);
  game::MatchView* view = game::MatchView::instance(*player.world);

  using Clock = std::chrono::steady_clock;
  const auto opened = Clock::now();
  auto last = opened;
  bool running = true, paused = false, focused = true, classChosen = false, wasConnected = false;
  int status = 0;
  std::vector<std::string> screenshots;
  while (running) {
    const auto now = Clock::now();
    const double sinceOpen = std::chrono::duration<double>(now - opened).count();
    if (o.seconds > 0 && sinceOpen >= o.seconds) break;
    // A stalled machine does not make the next frame a huge step.
    const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 1e-4f, 0.1f);
    last = now;

    input.BeginFrame();
    if (script) {
      for (const ScriptCommand& c : script->Due(sinceOpen)) {
        using Kind = ScriptCommand::Kind;
        switch (c.kind) {
          case Kind::Press: ScriptAction(*playerInput, c.action, engine::Vec2(1, 0)); break;
          case Kind::Release: ScriptAction(*playerInput, c.action, std::nullopt); break;
          case Kind::Value: ScriptAction(*playerInput, c.action, c.value); break;
          case Kind::Look: input.state().AddMouseDelta(c.value); break;
          case Kind::Key: input.state().SetKey(c.key, c.down); break;
          case Kind::Screenshot: screenshots.push_back(c.file); break;
          case Kind::Quit: running = false; break;
        }
      }
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused = false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused = true;
      // Escape lets the cursor go (the pause menu's place) and takes it back.
      if (e.type == SDL_KEYDOWN && !e.key.repeat && e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) paused = !paused;
      backend.HandleEvent(e);
    }
    input.SetCursorLocked(focused && !paused);
    backend.EndEvents();
    input.Update();

    // The menu's class choice, until the menu exists: the first class.
    game::MultiplayerPlayer* me = game::MultiplayerPlayer::playerInstance(*player.world);
    if (me && me->initialized && !classChosen) {
      classChosen = true;
      me->ChooseClass(0);
    }
    if (host) host->world->Step(dt);
    player.world->Step(dt);
    if (player.manager->isClientConnected()) wasConnected = true;
    if (!player.manager->isClientActive()) {
      const std::string why = player.manager->lastError().empty() ? "connection closed" : player.manager->lastError();
      engine::Log::Error(wasConnected ? "the match ended: " + why : "cannot join: " + why);
      status = 1;
      break;
    }
    audio.mixer->SetMasterVolume(clientSettings->Volume());

    if (view->TakeStaticBatchRequest()) {
      renderer->ClearStaticBatches();
      renderer->BuildStaticBatches(*player.world);
    }
    const int width = gl->framebufferWidth(), height = gl->framebufferHeight();
    renderer->Render(*player.world, width, height);
    for (const std::string& file : screenshots) {
      const engine::render::Image image = gl->ReadFramebuffer();
      const fs::path parent = fs::path(file).parent_path();
      if (!parent.empty()) fs::create_directories(parent, ec);
      std::string why;
      if (image.SavePng(file, &why))
        engine::Log::Info("screenshot " + file);
      else
        engine::Log::Error("screenshot " + file + ": " + why);
    }
    screenshots.clear();
    gl->SwapBuffers();

    const int fps = clientSettings->targetFrameRate();
    if (fps > 0) std::this_thread::sleep_until(now + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(1.0 / fps)));
  }

  // Goodbyes out, then the worlds go before the GL context.
  player.manager->StopClient();
  if (host) host->manager->StopServer();
  for (int i = 0; i < 5; ++i) {
    if (host) host->world->Step(1.0f / 60);
    player.world->Step(1.0f / 60);
  }
  player.world.reset();
  host.reset();
  renderer.reset();
  fs::remove_all(scratch, ec);
  return status;
}

}  // namespace client
