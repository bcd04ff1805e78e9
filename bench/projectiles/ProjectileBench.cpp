// Cost of projectiles in flight: one dedicated-server frame on "village"
// (its colliders in physics, no soldiers, no vehicles) with 50 shells and 50
// grenades flying, topped up whenever some are gone.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/support/BenchMatch.h"
#include "bench/support/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/net/MemoryNetwork.h"
#include "game/vehicles/TankBullet.h"
#include "game/weapons/Grenade.h"

namespace {

constexpr int kEach = 50;

// kEach shells and kEach grenades in flight, or none for the frame's base cost.
void ProjectileFrames(benchmark::State& state, int each) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  const std::string dataDir = (std::filesystem::temp_directory_path() / "tarnova-bench-projectiles").string();
  engine::net::MemoryNetwork net;
  game::MatchWorldOptions o = bench::MatchOptions("server", true, dataDir, {"village"}, "village", net);
  o.navigation = false;
  std::string error;
  game::MatchWorld server = game::MatchWorld::Make(o, &error);
  if (!server.world) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::World& w = *server.world;
  server.manager->StartServer();
  server.manager->gameStarted = true;
  engine::Random& random = w.random();
  auto angle = [&] { return random.UniformFloat(0.0f, 360.0f); };
  // Shells cross the village at roof height in every direction; grenades
  // are lobbed from above it and bounce through the streets with a fuse
  // longer than the run.
  auto topUp = [&] {
    int shells = static_cast<int>(w.FindComponents<game::TankBullet>().size());
    for (; shells < each; ++shells)
      game::TankBullet::Fire(w, game::TankBullet::kTankShellTemplate,
                             {random.UniformFloat(-60.0f, 60.0f), 6, random.UniformFloat(-60.0f, 60.0f)},
                             engine::math::Euler(0, angle(), 0), nullptr, nullptr);
    int grenades = static_cast<int>(w.FindComponents<game::Grenade>().size());
    for (; grenades < each; ++grenades) {
      engine::GameObject* g = server.manager->Instantiate(
          "Grenade", {random.UniformFloat(-40.0f, 40.0f), 12, random.UniformFloat(-40.0f, 40.0f)}, engine::math::Euler(-20, angle(), 0));
      g->GetComponent<game::Grenade>()->destroyAfter = 1e6f;
      server.manager->Spawn(*g);
    }
  };
  const float dt = 1.0f / 60.0f;
  topUp();
  for (int f = 0; f < 10; ++f) w.Step(dt);
  int frames = 0;
  for (auto _ : state) {
    w.Step(dt);
    if (++frames % 30 == 0) {
      state.PauseTiming();
      topUp();
      state.ResumeTiming();
    }
  }
}
void Projectiles100(benchmark::State& state) { ProjectileFrames(state, kEach); }
BENCHMARK(Projectiles100)->Name("vehicles.projectiles100_us")->Unit(benchmark::kMicrosecond);
// The same frame without projectiles (not a figure: the base to compare with).
void NoProjectiles(benchmark::State& state) { ProjectileFrames(state, 0); }
BENCHMARK(NoProjectiles)->Name("VillageServerFrameWithoutProjectiles")->Unit(benchmark::kMicrosecond);

}  // namespace

TARNOVA_BENCH_MAIN()
