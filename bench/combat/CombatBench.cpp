// Cost of resolving one shot on a full server (every other soldier moved
// back along its history and restored), and of the full scoreboard.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/support/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/MemoryNetwork.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierFactory.h"
#include "game/world/SceneCatalog.h"

namespace {

// An even count, so that i % 2 in the constructor gives two teams of 31 soldiers each.
constexpr int kSoldiers = 62;

// A dedicated server with 62 soldiers in two teams standing in rows, each
// with a full position history; the game is running.
struct FullServer {
  // Declared before the world, so it is destroyed after it: the manager inside the world keeps
  // using this network through a plain pointer.
  engine::net::MemoryNetwork net;
  std::unique_ptr<engine::World> world;
  game::MultiplayerManager* manager = nullptr;
  std::vector<game::MultiplayerPlayer*> soldiers;

  FullServer() {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    engine::WorldConfig config;
    config.name = "server";
    world = std::make_unique<engine::World>(config);
    engine::World& w = *world;
    {
      engine::World::CreationScope scope(w);
      w.CreateObject("Prefs").AddComponent<game::MyPlayerPrefs>().dataFolder =
          (std::filesystem::temp_directory_path() / "tarnova-bench-combat").string();
    }
    {
      engine::World::CreationScope scope(w);
      manager = &w.CreateObject("NetworkManager").AddComponent<game::MultiplayerManager>();
    }
    manager->UseMemoryNetwork(&net);
    manager->RegisterTemplate(game::SoldierFactory::kPlayerTemplate, game::SoldierFactory::CreatePlayer);
    manager->isDedicatedServer = true;
    manager->mapId = "warehouse";
    manager->networkPort = 0;
    game::SceneCatalogOptions options;
    options.contentDir = TARNOVA_CONTENT_DIR;
    options.onlyMaps = {"warehouse"};
    std::string error;
    if (!game::SceneCatalog::Build(w, options, &error)) engine::Log::Error(error);
    // With gravity at zero the soldiers keep the exact height they are placed at, so the aim taken
    // before the timed loop stays right.
    engine::PhysicsSettings still;
    still.gravity = engine::Vec3(0);
    w.Emplace<engine::PhysicsWorld>(w, still);
    manager->StartServer();
    for (int i = 0; i < kSoldiers; ++i) {
      engine::GameObject& o = *manager->Instantiate(game::SoldierFactory::kPlayerTemplate);
      // Team 0 in a row at z = 0, team 1 facing it at z = 30.
      const int team = i % 2;
      // Pairs share an x: soldiers 0 and 1 stand at x = 1500, 30 apart in z, and soldiers 60 and
      // 61 close the rows at x = 1560.
      o.transform().SetPosition({1500.0f + 2.0f * static_cast<float>(i / 2), 0, 1500.0f + 30.0f * team});
      o.transform().SetEulerAngles({0, team ? 180.0f : 0.0f, 0});
      manager->Spawn(o);
      auto* p = o.GetComponent<game::MultiplayerPlayer>();
      p->playerName = "Soldier " + std::to_string(i);
      p->team = team;
      // Far more health than the repeated hits of a long run can use up, so the target is still
      // alive at the last iteration.
      p->health = 1e12;
      p->initialized = true;
      p->currentGunId = "ak47";
      // Spreads the kills over 0 to 12 out of creation order (0, 7, 1, 8, ...), with repeats, so
      // the scoreboard does not get its players already ranked.
      p->kills = (i * 7) % 13;
      manager->players.emplace_back(p);
      soldiers.push_back(p);
    }
    for (int f = 0; f < 40; ++f) world->Step(1.0f / 60.0f);  // full histories
    // Set only after the warm-up steps. Neither benchmark steps the world again, so the soldiers,
    // their histories and the scores stay as they are here while the timing runs.
    manager->gameStarted = true;
    manager->serverCountdown = 9999;
  }
};

// Soldier 0 shoots at soldier 1, who stands straight opposite in the other team. The camera holder
// is aimed once, at a point 1.25 above the target's feet, and since nothing moves afterwards every
// iteration resolves the same shot.
void ShotRewind62(benchmark::State& state) {
  FullServer s;
  game::MultiplayerPlayer* shooter = s.soldiers[0];
  game::MultiplayerPlayer* target = s.soldiers[1];
  shooter->GetAnimator()->cameraHold->transform().LookAt(target->transform().position() + engine::Vec3(0, 1.25f, 0));
  int hits = 0;
  for (auto _ : state) {
    // Cleared before each shot, so that immunity on the target cannot change the outcome from one
    // iteration to the next.
    target->immunityTimer = 0;
    hits += shooter->ServerShootBullet(32, 100, true, 1, shooter, 1, 0, false);
  }
  // Each shot has to add exactly one to the sum. Otherwise the time would belong to shots that
  // ended somewhere else, and the figure is dropped.
  if (hits != static_cast<int>(state.iterations())) state.SkipWithError("the shot missed");
}
BENCHMARK(ShotRewind62)->Name("combat.shot_rewind62_us")->Unit(benchmark::kMicrosecond);

// Builds the boards from the 62 players entered in the manager. The size of the first board is
// summed only to prove that text was really produced.
void Scoreboard62(benchmark::State& state) {
  FullServer s;
  size_t bytes = 0;
  for (auto _ : state) {
    std::vector<std::string> boards = s.manager->GenerateServerStats();
    bytes += boards[0].size();
    benchmark::DoNotOptimize(boards);
  }
  if (bytes == 0) state.SkipWithError("empty boards");
}
BENCHMARK(Scoreboard62)->Name("match.scoreboard_us")->Unit(benchmark::kMicrosecond);

}  // namespace

TARNOVA_BENCH_MAIN()
