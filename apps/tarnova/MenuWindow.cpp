/*
 * Runs the menu from opening the window to the exit code. Run builds the window, renderer, menu
 * world, services, input and sound, then loops: SDL events and script commands fill the input
 * state, the interface handles it, the world steps, and the soldier and then the interface are
 * drawn. A match request waiting in pending_ is taken up after a frame is shown: the menu saves
 * its store, gives up the sound card, hides its window and lets the match run, then takes all of
 * it back and reads the store again.
 */
#include "apps/tarnova/MenuWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <CLI/CLI.hpp>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include "apps/tarnova/GunLooks.h"
#include "apps/tarnova/MatchWindow.h"
#include "apps/tarnova/MenuClick.h"
#include "apps/tarnova/MatchFromMenu.h"
#include "apps/tarnova/MenuMusic.h"
#include "apps/tarnova/MenuPictures.h"
#include "apps/tarnova/MenuSoldierView.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/input/Clipboard.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputBackend.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/tools/PictureCache.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/gl/UiRenderer.h"
#include "game/frontend/MenuManager.h"
#include "game/frontend/MenuWorld.h"
#include "game/lobby/LobbyClient.h"
#include "game/frontend/ShopManager.h"
#include "game/persistence/DataFolder.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/persistence/PlayerPrefsFiles.h"
#include "game/services/ClientServices.h"
#include "game/services/DesktopServices.h"
#include "game/weapons/GunCatalog.h"
#include "game/world/GameController.h"

namespace tarnova {

namespace {
using Clock = std::chrono::steady_clock;

// Indexed by the number of the current scene for the script's error message, so the order has to
// agree with the page numbers in AddOptions.
const char* const kPageNames[game::MenuManager::kPageCount] = {"main", "weapons", "host",     "join",
                                                               "direct", "settings", "shop", "controls"};

// Where a player would click the named widget: the middle of its rectangle
// in window pixels (y up), or nullopt when no active widget has that name.
std::optional<engine::Vec2> WidgetCentre(engine::World& world, const std::string& name) {
  engine::GameObject* o = world.Find(name);
  if (!o) return std::nullopt;
  auto* rt = o->GetComponent<engine::ui::RectTransform>();
  auto* canvas = o->GetComponentInParent<engine::ui::Canvas>();
  if (!rt || !canvas) return std::nullopt;
  // The rectangle is in the canvas's own units; with a scale factor of 1.5 a centre at (200, 100)
  // becomes pixel (300, 150).
  return rt->rect().Scaled(canvas->scaleFactor()).center();
}

// The menu reads the store again after a match wrote its rewards into the files.
void ReloadStore(game::MyPlayerPrefs& prefs) {
  const game::PrefsLoadResult loaded = game::PlayerPrefsFiles(prefs.folder()).Load();
  // An empty result while the menu holds data is taken as a failed read: using it would replace
  // the player's progress with nothing, and a later save would write that out.
  if (loaded.source == game::PrefsLoadResult::Source::Empty && prefs.data) {
    engine::Log::Warning("menu window: the data store could not be read again after the match; keeping the menu's copy");
    return;
  }
  prefs.data = loaded.data;
}
}  // namespace

void MenuWindow::AddOptions(CLI::App& app, MenuWindowOptions& o) {
  app.add_option("--frames", o.maxFrames, "Close the menu after drawing this many frames (0: when the window closes)")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--frame-shot", o.frameShot, "With --frames: save the last menu frame drawn as a PNG");
  const std::map<std::string, int> pages = {{"main", 0},     {"weapons", 1},  {"host", 2}, {"join", 3},
                                            {"direct", 4},   {"settings", 5}, {"shop", 6}, {"controls", 7}};
  // The transformer turns the name into its page number, so "shop" stores 6, and rejects a name
  // that is not in the table.
  app.add_option("--page", o.startPage, "Menu page to open on: main, weapons, host, join, direct, settings, shop, controls")
      ->transform(CLI::CheckedTransformer(pages))
      ->option_text("NAME");
  // Play tests host shorter games than the menu offers.
  app.add_option("--hosted-game-seconds", o.hostedGameTime, "Seconds per game of a match hosted from the menu")
      ->check(CLI::PositiveNumber)
      ->group("");
}

// Returns 2 for a bad data folder or script and 1 when the window, renderer, menu or interface
// cannot be made; after the loop it returns the status gathered there. Later locals refer to
// earlier ones, and C++ destroys them in reverse, so moving a declaration can leave one of them
// pointing at something already gone.
int MenuWindow::Run(const engine::Settings* settings) {
  const Clock::time_point started = Clock::now();
  const std::string dataDir = game::DataFolder::Resolve(options_.dataDir, settings);
  std::string error;
  if (!game::DataFolder::Check(dataDir, true, &error)) {
    engine::Log::Error("menu window: " + error);
    return 2;
  }
  engine::render::GlContextOptions glo;
  glo.width = options_.width;
  glo.height = options_.height;
  glo.visible = options_.visible;
  glo.resizable = true;
  // The loop paces itself by sleeping until the next frame is due, so the swap need not wait for
  // the display.
  glo.vsync = false;
  auto gl = engine::render::GlContext::Create(glo, &error);
  if (!gl) {
    engine::Log::Error("menu window: " + error);
    return 1;
  }
  // Without a display the window would be drawn where nobody sees it, forever.
  const char* driver = SDL_GetCurrentVideoDriver();
  // A run with a frame limit is let through, since it ends by itself and can still save its
  // picture.
  if (options_.maxFrames == 0 && driver && std::string_view(driver) == "offscreen") {
    engine::Log::Error("menu window: no display to show the menu on; tarnova-server runs a match without one");
    return 1;
  }
  auto renderer = engine::render::Renderer::Create(&error);
  if (!renderer) {
    engine::Log::Error("menu window: " + error);
    return 1;
  }
  std::optional<client::InputScript> script;
  if (!options_.inputScript.empty()) {
    // Checked against the match's action names although the menu cannot perform them: the same
    // script may carry on into a match.
    script = client::InputScript::Load(options_.inputScript, client::ScriptActionNames(options_.contentDir), &error);
    if (!script) {
      engine::Log::Error(error);
      return 2;
    }
  }
  engine::ui::SpriteSheet::SetContentDir(options_.contentDir);
  GunLooks looks;
  looks.LoadFile(options_.contentDir + "/ui/menu/gun-looks.json");
  game::GunCatalog guns;
  {
    engine::content::ContentError ce;
    // Only a warning: the menu still opens, and the soldier view falls back for guns it cannot
    // find.
    if (!guns.LoadFolder(options_.contentDir + "/guns", &ce)) engine::Log::Warning("menu window: " + ce.ToString());
  }
  const engine::render::PictureCache cache(options_.pictureCacheDir);

  game::MenuWorldOptions mo;
  mo.contentDir = options_.contentDir;
  mo.dataDir = dataDir;
  mo.screenWidth = gl->framebufferWidth();
  mo.screenHeight = gl->framebufferHeight();
  mo.starter = this;
  // The callback captures the locals by reference, so it may run only while looks, renderer and
  // cache exist. It wants the registry and the map list of the menu world it is handed, which is
  // why the pictures are not made before Make.
  mo.beforeShop = [&](game::MenuWorld& m) {
    const Clock::time_point t = Clock::now();
    const MenuPicturesReport r =
        MenuPictures::Add(options_.contentDir, m.registry->gunImages.gunIdAndSkin, m.menu->mapNames, looks, *renderer,
                          cache, engine::ui::SpriteSheet::Default());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
    engine::Log::Info("menu window: pictures " + std::to_string(r.cached) + " from the cache, " +
                      std::to_string(r.rendered) + " drawn, " + std::to_string(r.failed) + " missing (" +
                      std::to_string(ms) + " ms)");
  };
  game::MenuWorld menu = game::MenuWorld::Make(mo, &error);
  if (!menu) {
    engine::Log::Error("menu window: " + error);
    return 1;
  }
  engine::World& world = *menu.world;
  // The popups read the community link and the support address from the settings.
  engine::Settings worldSettings = settings ? *settings : engine::Settings();
  world.Set<engine::Settings>(&worldSettings);
  // Desktop platform services: no ads or review flow, the system browser and SDL's clipboard.
  game::DesktopServices desktop;
  desktop.clipboard = [](const std::string& text) {
    std::string clipError;
    const bool ok = engine::input::Clipboard::Copy(text, &clipError);
    if (!ok) engine::Log::Warning("the clipboard: " + clipError);
    return ok;
  };
  game::ClientServices services(desktop, settings);
  services.Install(world);
  // The lobby behind the server browser's address, the announcement, the community link and feedback.
  game::LobbyClient lobby(world, worldSettings.GetString("lobby.host"), worldSettings.GetInt("lobby.port"));
  lobby.Install();

  std::string uiError;
  engine::ui::UiRenderer uiRenderer(&uiError);
  if (!uiRenderer.ok()) {
    engine::Log::Error("menu window: " + uiError);
    return 1;
  }
  engine::ui::UiSystem ui(world);
  engine::input::InputSystem input;
  engine::input::SdlInputBackend backend(input, gl->window());
  engine::audio::SdlAudioDevice audioDevice;
  // Has to come before MenuClick: this constructor puts the mixer into the world that the click's
  // source plays through.
  MenuMusic music(world, options_.contentDir, &audioDevice);
  MenuClick click(world, options_.contentDir);
  MenuSoldierView soldier(world, looks, guns);
  menu.menu->input = &input.state();
  world.Set<engine::input::InputSystem>(&input);
  services.Start(input.device().handheld);

  // A rate of zero or less falls back to 30 frames per second, about 33 ms each; this also avoids
  // dividing by zero.
  const float frameTime = 1.0f / static_cast<float>(options_.fps > 0 ? options_.fps : 30);
  const auto framePeriod = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<float>(frameTime));
  Clock::time_point last = Clock::now(), next = last;
  int frames = 0, status = 0;
  bool open = true, clickHeld = false;
  // The script's clock starts once the first menu frame is drawn.
  Clock::time_point scriptStart = Clock::now();
  std::vector<std::string> shots;
  engine::Log::Info("menu window: open (" + std::to_string(gl->framebufferWidth()) + "x" +
                    std::to_string(gl->framebufferHeight()) + ", " + gl->rendererName() + ")");
  while (open) {
    const Clock::time_point now = Clock::now();
    // The first frame steps by zero: the opening sequence runs before anything moves.
    const float dt = frames == 0 ? 0.0f : std::min(std::chrono::duration<float>(now - last).count(), 0.25f);
    last = now;

    input.BeginFrame();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      // Only clears the flag: the current frame is still finished, but no further script command
      // runs and no waiting match is started.
      if (e.type == SDL_QUIT) open = false;
      backend.HandleEvent(e);
    }
    backend.EndEvents();
    input.Update();
    // The script's clicks press on one frame and release on the next.
    bool released = false;
    if (clickHeld) {
      // Written after the real events were processed, so the script's release is what the
      // interface sees in this frame.
      input.state().SetMouseButton(engine::input::MouseButton::Left, false);
      clickHeld = false;
      released = true;
    }
    // A click (and its release), a key or typed text takes a frame of its own, so a slow frame
    // that finds several of them due does not fold them into one (a key
    // pressed and released unseen, text typed before the click that focuses).
    const double scriptTime = std::chrono::duration<double>(now - scriptStart).count();
    // Look and Screenshot commands do not take the frame, so several due ones can run together
    // with one click, key or text. Nothing runs before the first frame has been drawn.
    bool frameTaken = released;  // the release is this frame's input
    while (script && frames > 0 && open && !frameTaken)
      if (const std::optional<client::ScriptCommand> next = script->NextDue(scriptTime)) {
        const client::ScriptCommand& c = *next;
        using Kind = client::ScriptCommand::Kind;
        frameTaken = c.kind == Kind::Click || c.kind == Kind::Key || c.kind == Kind::Type;
        switch (c.kind) {
          case Kind::Click:
            // Looked up when the command runs, so the click lands where the widget is now. A
            // missing widget ends the menu with status 2, because the rest of the script would act
            // on the wrong page.
            if (const auto at = WidgetCentre(world, c.text)) {
              input.state().SetMousePosition(*at);
              input.state().SetMouseButton(engine::input::MouseButton::Left, true);
              clickHeld = true;
            } else {
              engine::Log::Error(options_.inputScript + ":" + std::to_string(c.line) + ": no widget '" + c.text +
                                 "' on the menu page '" + kPageNames[static_cast<int>(menu.menu->currentScene())] + "'");
              status = 2;
              open = false;
            }
            break;
          case Kind::Type: input.state().AddText(c.text); break;
          case Kind::Key: input.state().SetKey(c.key, c.down); break;
          case Kind::Look: input.state().AddMouseDelta(c.value); break;
          // Only queued here; the picture is read once this frame has been drawn, so it shows the
          // effect of the commands before it.
          case Kind::Screenshot: shots.push_back(c.file); break;
          case Kind::Quit: open = false; break;
          case Kind::Press:
          case Kind::Release:
          case Kind::Teleport:
          case Kind::Value: engine::Log::NotAvailable(world, "the match's actions in the menu"); break;
        }
      } else {
        break;
      }
    const int w = gl->framebufferWidth(), h = gl->framebufferHeight();
    // Comes before the world's step, so what a click sets off is stepped and drawn in the same
    // frame.
    ui.ProcessInput(input.state(), w, h);
    world.Step(dt);
    services.Update(dt, true);
    // Waits until the first step has run the opening sequence. Page 0 is the main page, which
    // needs no change.
    if (frames == 0 && options_.startPage != 0) menu.menu->ChangeMenuScene(options_.startPage);
    music.Update(menu.menu->musicStarted, menu.menu->musicVolume);
    soldier.Update(menu.menu->animationSoldier, static_cast<int>(menu.menu->currentScene()), dt);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glClearColor(0.08f, 0.1f, 0.14f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Drawn before the interface, whose image samples this texture; the other way round the
    // soldier would lag one frame behind.
    soldier.Render(*renderer);
    // The soldier was drawn into a texture, so the window's framebuffer and viewport are set again
    // before the interface is drawn.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    uiRenderer.Draw(ui.BuildDrawList(), w, h);
    ++frames;
    for (const std::string& file : shots) {
      std::error_code ec;
      if (const auto parent = std::filesystem::path(file).parent_path(); !parent.empty())
        std::filesystem::create_directories(parent, ec);
      std::string shotError;
      // Read before SwapBuffers, because the back buffer's content is undefined after a swap.
      if (gl->ReadFramebuffer().SavePng(file, &shotError)) engine::Log::Info("screenshot " + file);
      else engine::Log::Error("screenshot " + file + ": " + shotError);
    }
    shots.clear();
    // The frame was already counted above, so with --frames 1 the first frame is also the last and
    // still gets its picture saved.
    const bool lastFrame = options_.maxFrames > 0 && frames >= options_.maxFrames;
    if (lastFrame && !options_.frameShot.empty()) {
      engine::render::Image img = gl->ReadFramebuffer();
      // Sets each pixel's alpha to opaque, so the saved picture does not turn see-through where
      // blending left a lower value.
      for (size_t i = 3; i < img.pixels().size(); i += 4) img.pixels()[i] = 255;
      std::string shotError;
      if (img.SavePng(options_.frameShot, &shotError)) engine::Log::Info("menu window: wrote " + options_.frameShot);
      else engine::Log::Error("menu window: " + shotError);
    }
    gl->SwapBuffers();
    if (frames == 1) {
      // Waits until the GPU has finished, so the logged time covers the drawing and not just the
      // issuing of commands.
      glFinish();
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
      engine::Log::Info("menu window: first frame drawn (" + std::to_string(ms) + " ms after opening)");
      // Loading time does not count for the script: a command at 0.5 s is due half a second after
      // the first frame, however long the start took.
      scriptStart = Clock::now();
    }
    if (lastFrame) break;
    if (pending_ && open) {
      // Emptied as it is taken, so the request starts one match and the loop does not find it
      // again on return.
      const game::MatchRequest request = *std::exchange(pending_, std::nullopt);
      game::MyPlayerPrefs* prefs = game::MyPlayerPrefs::instance(world);
      // The match world writes the same files: the menu's changes go first, and its copy is read again after.
      if (prefs && prefs->unsavedChanges()) prefs->SaveData();
      music.Update(menu.menu->musicStarted, 0.0f);
      // Drops the sound still queued before the card is closed, so no leftover menu music is heard
      // later.
      audioDevice.Clear();
      audioDevice.Close();  // the match window opens the sound card itself
      // Hidden and not destroyed: the GL context keeps its textures and sprites, so the menu comes
      // back without loading them again.
      gl->Hide();
      MenuMatchOptions matchOptions;
      matchOptions.contentDir = options_.contentDir;
      matchOptions.dataDir = dataDir;
      matchOptions.navCacheDir = options_.navCacheDir;
      matchOptions.onlyMaps = options_.onlyMaps;
      matchOptions.width = options_.width;
      matchOptions.height = options_.height;
      matchOptions.gameTime = options_.hostedGameTime;
      // Passed by address together with its start time, so the match goes on with the commands not
      // yet run, on the same clock, and the rest can come back to this loop.
      matchOptions.script = &script;
      matchOptions.scriptStart = scriptStart;
      // Does not return until the match is over, so the menu's loop stands still meanwhile.
      const MenuMatchResult result = StartMatchFromMenu(request, matchOptions, worldSettings);
      if (result.closeProgram) {
        status = result.status;
        break;
      }
      // The match draws with a context of its own, so the menu's has to be current again before
      // any GL call here.
      gl->MakeCurrent();
      gl->Show();
      audioDevice.Open();
      // Must come before the XP and shop refresh below, which would otherwise show the values from
      // before the match.
      if (prefs) ReloadStore(*prefs);
      // Left over from starting the match; it would cover the page the player returns to.
      if (engine::GameObject* loading = world.Find("Loading Screen")) world.Destroy(*loading);
      menu.menu->ChangeMenuScene(static_cast<std::int32_t>(game::MenuScene::Menu));
      menu.menu->UpdateXP();
      menu.menu->SetXP();
      if (game::ShopManager* shop = game::ShopManager::instance(world)) shop->LoadShopItems();
      // What the player sees again (tests and hosts read it from the log).
      engine::Log::Info("menu window: back from the match (status " + std::to_string(result.status) + "): " +
                        (menu.menu->xpText ? menu.menu->xpText->text() : std::string()) + ", " +
                        std::to_string(prefs ? prefs->GetInt("money") : 0) + " coins");
      // Restarts both clocks, so the length of the match counts neither as a time step nor as
      // frames running late.
      last = next = Clock::now();
      continue;
    }
    // The menu runs at its own frame rate; a late frame does not make the next one early.
    next += framePeriod;
    const Clock::time_point after = Clock::now();
    // At 30 frames per second, a frame that took 10 ms sleeps for about 23. One that took 50 ms
    // does not sleep, and the schedule starts afresh from now, so the lost time is not made up by
    // a burst of short frames.
    if (next > after) std::this_thread::sleep_until(next);
    else next = after;
  }
  engine::Log::Info("menu window: closed after " + std::to_string(frames) + " frames");
  return status;
}

}  // namespace tarnova
