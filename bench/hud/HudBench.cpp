/*
 * Times the HUD's share of a client frame while a real server and client play over an in-memory
 * network. The benchmark joins the client, steps both worlds until the player and the touch panel
 * exist, then fills the screen with boards, feed, minimap marks and two fingers. Each iteration
 * calls the HUD's parts by hand between two clock readings and steps both worlds after the second.
 * The order of the setup matters: the client needs the port of a started server, and the fingers
 * go down only once the panel is initialized.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/BenchMatch.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/SpriteSheet.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"
#include "game/control/PlayerInput.h"
#include "game/hud/ChatPanel.h"
#include "game/hud/MinimapIcon.h"
#include "game/hud/MobileControls.h"
#include "game/hud/UISound.h"
#include "game/hud/UIManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace {

// Makes a board in the HUD's colour markup: a team line and then one line per bot, with scores
// falling by 7 from 100, so 8 rows end at 51.
std::string Board(const char* team, int rows) {
  std::string t = std::string("<color=#004BFF>") + team + "</color>: 42\n";
  for (int i = 0; i < rows; ++i)
    t += "<color=#004BFF>Bot " + std::to_string(i) + ": </color>" + std::to_string(100 - i * 7) + "\n";
  return t;
}

// The HUD's work in one client frame of a joined player on a phone-sized
// screen: the interface's input events, the HUD's own per-frame steps (menu
// keys, chat line, touch panel with a joystick and a look finger, 20 fading
// minimap marks) and the interface's layout and draw list, with both boards
// open and a full feed. The match itself (soldiers, network) is not timed.
void HudFrame(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  engine::ui::SpriteSheet::SetContentDir(TARNOVA_CONTENT_DIR);
  const std::string dataDir = (std::filesystem::temp_directory_path() / "tarnova-bench-hud").string();
  engine::net::MemoryNetwork net;
  std::string error;
  auto serverOptions = bench::MatchOptions("server", true, dataDir, {"village"}, "village", net);
  game::MatchWorld server = game::MatchWorld::Make(serverOptions, &error);
  auto clientOptions = bench::MatchOptions("client", false, dataDir, {"village"}, "village", net);
  clientOptions.navigation = false;
  game::MatchWorld client = game::MatchWorld::Make(clientOptions, &error);
  if (!server.world || !client.world) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Weapons for class 0, the class that the joining loop chooses below; they are stored before the
  // client starts.
  client.prefs->SetString("gun1class0", "ak47", false);
  client.prefs->SetString("gun2class0", "m1911", false);
  server.manager->StartServer();
  // The server's real port is known only after StartServer, so it has to be copied here, between
  // the two starts.
  client.manager->networkPort = server.manager->boundPort();
  client.manager->StartClient();

  // The input device, the canvas and each ProcessInput call must use the same size, or touches
  // would land on the wrong controls.
  const int w = 1170, h = 540;
  engine::input::InputSystem input;
  input.device().screenWidth = w;
  input.device().screenHeight = h;
  input.device().safeArea = {0, 0, w, h};
  game::UIManager::ForceHandheldLayout(input);
  engine::World& world = *client.world;
  game::PlayerInput* inputs = game::PlayerInput::Install(world, input, TARNOVA_CONTENT_DIR, &error);
  engine::ui::Canvas& canvas = engine::ui::UiFactory::CreateCanvas(world, w, h);
  engine::ui::UiSystem ui(world);
  game::HudSetup setup;
  setup.contentDir = TARNOVA_CONTENT_DIR;
  setup.input = &input;
  setup.events = &ui.EventsOf(canvas);
  // The HUD is not attempted if the input setup failed; both failures end in the same check, with
  // the message left in error.
  game::UIManager* hud = inputs ? game::UIManager::Install(world, canvas, setup, &error) : nullptr;
  if (!hud) {
    state.SkipWithError(error.c_str());
    return;
  }
  const float dt = 1.0f / 60.0f;
  // One complete untimed frame: input first, then the interface, then the server ahead of the
  // client. It is used for joining and for letting new objects start.
  auto frame = [&] {
    input.BeginFrame();
    input.Update();
    ui.ProcessInput(input.state(), w, h);
    server.world->Step(dt);
    world.Step(dt);
  };
  // Waits at most 300 frames, five seconds of game time, and stops as soon as the player exists
  // and the touch panel is ready. The class is chosen after one second, standing in for a click on
  // the chooser.
  for (int f = 0; f < 300 && !(game::MultiplayerPlayer::playerInstance(world) && hud->mobileManager->initialized);
       ++f) {
    if (f == 60) hud->ChooseClass(0);
    frame();
  }
  if (!hud->mobileManager->initialized) {
    state.SkipWithError("the touch panel did not start");
    return;
  }
  hud->HideLoadingScreen();
  hud->ShowBoards({Board("Blue", 8), Board("Red", 8)});
  hud->ToggleLeaderboards();
  std::string feed;
  for (int i = 0; i < 6; ++i) feed += "<color=#FF0000>Bot " + std::to_string(i) + "</color> killed <color=#004BFF>Anna</color> using ak47\n";
  hud->ShowFeed(feed);
  hud->UpdateServerClock(545, true, "", 12, 9);
  const engine::Vec3 me = game::MultiplayerPlayer::playerInstance(world)->transform().position();
  std::vector<game::MinimapIcon*> marks;
  for (int i = 0; i < 20; ++i) {
    engine::GameObject& o = world.CreateObject("Mark");
    o.AddComponent<engine::render::SpriteRenderer>();
    auto& m = o.AddComponent<game::MinimapIcon>();
    // Spreads the marks around the player, from (-30, -40) for the first to (27, 55) for the last
    // in x and z, all 20 above.
    o.transform().SetPosition(me + engine::Vec3(static_cast<float>(i * 3 - 30), 20, static_cast<float>(i * 5 - 40)));
    marks.push_back(&m);
  }
  frame();  // the marks start
  input.BeginFrame();
  // Finger 1 goes down on the left and finger 2 on the right; the timed loop moves these same two
  // ids and never lifts them.
  input.state().TouchDown(1, {200, 150});
  input.state().TouchDown(2, {900, 300});
  input.Update();
  frame();

  game::ChatPanel& chat = *hud->chat;
  game::MobileControls& panel = *hud->mobileManager;
  game::UISound& click = *game::UISound::instance(world);
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    input.BeginFrame();
    // Finger 1 sweeps x from 200 to 239 and then jumps back, staying 40 away in y from where it
    // went down, so the joystick is never at rest. Finger 2 sweeps 900 to 929. The panel thus has
    // new movement to handle in every frame.
    input.state().TouchMove(1, {200.0f + static_cast<float>(tick % 40), 190});
    input.state().TouchMove(2, {900.0f + static_cast<float>(tick % 30), 300});
    input.Update();
    const auto start = std::chrono::steady_clock::now();
    ui.ProcessInput(input.state(), w, h);
    // The updates are called directly so that they can be timed without the match. The world step
    // after the second clock reading is left out of the figure.
    hud->OnUpdate();
    chat.OnUpdate();
    for (game::MinimapIcon* m : marks) {
      // Reset before every update, so each mark is always timed at the same point of its fade and
      // never runs out.
      m->timer = 4.5f;
      m->OnUpdate();
    }
    panel.OnLateUpdate();
    click.OnLateUpdate();
    benchmark::DoNotOptimize(ui.BuildDrawList().quadCount());
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    server.world->Step(dt);
    world.Step(dt);
  }
  client.manager->StopClient();
  std::filesystem::remove_all(dataDir);
}
// Only the span passed to SetIterationTime counts. The fixed 600 iterations keep the run at ten
// seconds of game time; otherwise the library would pick the count from the short timed span, and
// the untimed world steps would stretch the run.
BENCHMARK(HudFrame)->Name("hud.frame_us")->Unit(benchmark::kMicrosecond)->UseManualTime()->Iterations(600);

}  // namespace

TARNOVA_BENCH_MAIN()
