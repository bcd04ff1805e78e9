// Per-frame cost of the world's update pass and of its waiting routines.
#include <benchmark/benchmark.h>

#include "bench/support/BenchMain.h"
#include "engine/core/World.h"

namespace {

// Does next to nothing in its update, so the figure is mostly the cost of reaching 10,000
// components.
struct Spinner : engine::Component {
  float angle = 0;
  void OnUpdate() override { angle += world().time().deltaTime * 90.0f; }
};

struct Sleeper : engine::Component {
  engine::Routine Sleep() {
    // At 1/60 s a step, an hour is about 216,000 steps away, so the routines are measured while
    // waiting, not while resuming.
    for (;;) co_await engine::WaitSeconds{3600.0f};
  }
};

void FrameWith10kComponents(benchmark::State& state) {
  engine::World world;
  for (int i = 0; i < 10000; ++i) world.CreateObject("spinner").AddComponent<Spinner>();
  // The first step runs untimed, so starting the components is not counted.
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
}

void FrameWith10kRoutines(benchmark::State& state) {
  engine::World world;
  auto& owner = world.CreateObject("sleepers").AddComponent<Sleeper>();
  // A single component owns all the routines, which keeps the cost of components out of the
  // figure.
  for (int i = 0; i < 10000; ++i) owner.StartRoutine(owner.Sleep());
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
}

}  // namespace

BENCHMARK(FrameWith10kComponents)->Name("engine.frame_10k_components_ms")->Unit(benchmark::kMillisecond);
BENCHMARK(FrameWith10kRoutines)->Name("engine.frame_10k_routines_ms")->Unit(benchmark::kMillisecond);

TARNOVA_BENCH_MAIN()
