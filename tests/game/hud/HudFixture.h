/*
 * Builds the whole chain from scripted device input to a HUD that shows a running match. Key, Tap
 * and Click put changes to the input state into a queue, and the next Step applies them before the
 * interface and the worlds run. The constructor returns only when the local player has joined and
 * holds a gun; any setup failure is thrown as a runtime_error. The small option builders can be
 * combined, as in WithPrefs(f, Phone()).
 */
#pragma once
// A dedicated server and one joined client whose world has the real HUD on a
// 1920 x 1080 canvas, the action set and scripted device input; each frame
// runs input, the interface's events and the worlds as a client frame does.
#include <functional>
#include <stdexcept>
#include <string>

#include "engine/audio/SoundBank.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/control/PlayerInput.h"
#include "game/hud/UIManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/weapons/Gun.h"
#include "tests/game/match/MatchFixture.h"
#include "tests/support/FrameSteps.h"
#include "tests/support/TestPaths.h"

namespace hudtest {

struct HudOptions {
  int gameMode = 0;
  int width = 1920, height = 1080;
  bool handheld = false;
  // Runs on the client's store before the HUD starts.
  std::function<void(game::MyPlayerPrefs&)> prefs;
};

inline HudOptions InMode(int mode) {
  HudOptions o;
  o.gameMode = mode;
  return o;
}
// Replaces only the prefs function and keeps the other options passed in.
inline HudOptions WithPrefs(std::function<void(game::MyPlayerPrefs&)> prefs, HudOptions o = {}) {
  o.prefs = std::move(prefs);
  return o;
}
// A phone in landscape (1170 x 540) with the touch panel.
inline HudOptions Phone() {
  HudOptions o;
  o.width = 1170;
  o.height = 540;
  o.handheld = true;
  return o;
}

// Turns the mode into match options, so that Rig can build its harness in the initialiser list.
inline matchfixture::MatchOptions Match(int mode) {
  matchfixture::MatchOptions o;
  o.gameMode = mode;
  return o;
}

// Seconds and RunUntil come from the FrameSteps base. Member order matters: ui is declared after
// harness and input, so it is destroyed before the client world it was built on.
struct Rig : testsupport::FrameSteps<Rig> {
  engine::input::InputSystem input;
  matchfixture::MatchHarness harness;
  matchfixture::Machine* client = nullptr;
  engine::ui::Canvas* canvas = nullptr;
  std::unique_ptr<engine::ui::UiSystem> ui;
  game::UIManager* hud = nullptr;
  game::PlayerInput* inputs = nullptr;
  std::function<void(engine::input::InputState&)> pending;
  HudOptions options;

  // The order is fixed by what each part needs: preferences and screen size before the HUD is
  // installed, the canvas before the UiSystem, and the UiSystem before the setup that takes its
  // events. Waiting for the join comes last, because each frame uses ui.
  explicit Rig(HudOptions o = {}) : harness(Match(o.gameMode)), options(o) {
    if (!harness.StartServer()) throw std::runtime_error("server did not start");
    harness.server().manager->gameStarted = true;
    harness.server().manager->serverCountdown = 9999;
    client = &harness.AddClient("Tester");
    if (o.prefs) o.prefs(*client->prefs);
    input.device().screenWidth = o.width;
    input.device().screenHeight = o.height;
    input.device().safeArea = {0, 0, static_cast<float>(o.width), static_cast<float>(o.height)};
    if (o.handheld) game::UIManager::ForceHandheldLayout(input);
    std::string error;
    inputs = game::PlayerInput::Install(*client->world, input, testsupport::ContentDir(), &error);
    if (!inputs) throw std::runtime_error(error);
    canvas = &engine::ui::UiFactory::CreateCanvas(*client->world, o.width, o.height);
    ui = std::make_unique<engine::ui::UiSystem>(*client->world);
    game::HudSetup setup;
    setup.contentDir = testsupport::ContentDir();
    setup.input = &input;
    setup.events = &ui->EventsOf(*canvas);
    setup.sounds = &Sounds();
    hud = game::UIManager::Install(*client->world, *canvas, setup, &error);
    if (!hud) throw std::runtime_error(error);
    // The player, the animator and the gun can appear in different frames, so each is tested
    // before the next is used.
    if (!RunUntil([&] { return Me() && Me()->GetAnimator() && Me()->GetAnimator()->gun != nullptr; }, 40))
      throw std::runtime_error("the client did not join");
    // A game running with a long clock.
    harness.server().manager->gameStarted = true;
    // Set a second time because the clock may have run during the join.
    harness.server().manager->serverCountdown = 9999;
    client->manager->gameStarted = true;
  }

  // The game's sounds, synthesised once per test program.
  static const engine::audio::SoundBank& Sounds() {
    static const engine::audio::SoundBank bank = [] {
      engine::audio::SoundBank b;
      b.LoadFile(testsupport::ContentDir() + "/audio/sounds.json");
      return b;
    }();
    return bank;
  }

  // Null until the client has its player.
  game::MultiplayerPlayer* Me() const { return client->LocalPlayer(); }
  // The server's own object for the same player, matched by netId; null before the join or if the
  // server has no such player.
  game::MultiplayerPlayer* Server() {
    for (game::MultiplayerPlayer* p : harness.ServerPlayers())
      if (Me() && p->netId() == Me()->netId()) return p;
    return nullptr;
  }

  void Queue(std::function<void(engine::input::InputState&)> e) {
    // Wraps the earlier queue in a new function, so several calls before one Step all apply, in
    // the order they were made.
    auto before = std::move(pending);
    pending = [before, e](engine::input::InputState& s) {
      if (before) before(s);
      e(s);
    };
  }
  void Key(engine::input::Key k, bool down) {
    Queue([k, down](engine::input::InputState& s) { s.SetKey(k, down); });
  }
  // Press and release take a frame each; queued together, the release would overwrite the press
  // before input.Update saw it.
  void Tap(engine::input::Key k) {
    Key(k, true);
    Step();
    Key(k, false);
    Step();
  }
  void Step(int frames = 1) {
    for (int f = 0; f < frames; ++f) {
      input.BeginFrame();
      if (pending) pending(input.state());
      // Cleared after the first frame, so Step(5) applies queued changes once and not five times.
      pending = nullptr;
      input.Update();
      ui->ProcessInput(input.state(), options.width, options.height);
      harness.Step(1);
    }
  }

  engine::GameObject& Find(const std::string& path) {
    engine::Transform* t = hud->gameObject().transform().Find(path);
    if (!t) throw std::runtime_error("no " + path);
    return t->gameObject();
  }
  // The centre of an interface object, in screen pixels.
  engine::Vec2 Centre(const std::string& path) {
    // Layout comes first so that the rectangle is current. It is in canvas units, and the scale
    // factor turns it into pixels: at 0.5, a centre of (200, 100) becomes (100, 50).
    canvas->Layout();
    return Find(path).GetComponent<engine::ui::RectTransform>()->rect().center() * canvas->scaleFactor();
  }
  // A press and release of the left button (or a finger) on a point.
  void Click(engine::Vec2 at) {
    Queue([at](engine::input::InputState& s) {
      s.SetMousePosition(at);
      s.SetMouseButton(engine::input::MouseButton::Left, true);
    });
    Step();
    Queue([](engine::input::InputState& s) { s.SetMouseButton(engine::input::MouseButton::Left, false); });
    Step();
  }
};

}  // namespace hudtest
