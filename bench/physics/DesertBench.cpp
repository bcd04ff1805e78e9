// Query and update costs on the big map "desert".
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "DesertScene.h"
#include "bench/support/BenchMain.h"
#include "engine/core/GameObject.h"
#include "engine/nav/NavAgent.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/sensors/LineOfSightSensor.h"

namespace {

using namespace engine;
using bench_physics::Desert;

// One bullet ray of 200 m from a soldier's head in a random direction.
void Ray(benchmark::State& state) {
  // Desert() hands out a scene shared by the benchmarks. The fixed seed and the rays drawn before
  // the loop keep random number generation out of the timing and give each run the same sequence.
  auto& d = Desert();
  Random r(7);
  std::vector<std::pair<Vec3, Vec3>> rays;
  for (int i = 0; i < 1024; ++i) {
    // Yaw turns around the vertical axis and pitch tilts, mostly downwards. The resulting
    // direction has length 1: yaw 90 with pitch 0 gives (1, 0, 0), and yaw 0 with pitch 0 gives
    // (0, 0, 1).
    const float yaw = r.UniformFloat(0, 360) * math::kDeg2Rad, pitch = r.UniformFloat(-20, 10) * math::kDeg2Rad;
    rays.push_back({d.RandomSpot(r) + Vec3(0, 1.6f, 0),
                    Vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch))});
  }
  // The mask is inverted, so the ray tests every layer except these three.
  const LayerMask mask = ~Layers::Mask({"Ignore Raycast", "Water", "DeadBody"});
  size_t i = 0, hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    // The index wraps by masking, which works only while the number of rays is a power of two:
    // 1024 & 1023 is 0 again. As i itself is never wrapped, it also counts the rays cast for the
    // hit ratio below.
    const auto& [o, dir] = rays[i++ & 1023];
    hits += d.physics->Raycast(o, dir, 200, &hit, mask);
  }
  state.counters["hit_ratio"] = static_cast<double>(hits) / static_cast<double>(i);
}

// The points lie one unit above the terrain in a square 840 units wide. They are not checked
// against the mesh first, so queries that find nothing count towards the mean as well.
void Nearest(benchmark::State& state) {
  auto& d = Desert();
  Random r(3);
  std::vector<Vec3> points;
  for (int i = 0; i < 1024; ++i) {
    const float x = r.UniformFloat(-420, 420), z = r.UniformFloat(-420, 420);
    points.push_back({x, d.map.TerrainHeight(x, z) + 1, z});
  }
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(d.mesh->NearestPoint(points[i++ & 1023], 5));
}

// Paths between points at least 500 m apart.
void Path(benchmark::State& state) {
  auto& d = Desert();
  Random r(5);
  std::vector<std::pair<Vec3, Vec3>> pairs;
  // Only pairs with a complete path are kept, so the timed loop measures long searches that
  // succeed. The distance is the straight line, not the length of the path. The loop has no limit
  // on attempts and relies on the map offering enough such pairs.
  while (pairs.size() < 64) {
    Vec3 a = d.RandomSpot(r), b = d.RandomSpot(r);
    if (glm::length(a - b) > 500 && d.mesh->FindPath(a, b).status == NavPathStatus::Complete) pairs.push_back({a, b});
  }
  size_t i = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i++ & 63];
    benchmark::DoNotOptimize(d.mesh->FindPath(a, b));
  }
}

void Agents100(benchmark::State& state) {
  // The agents live in a world of their own that borrows the shared mesh. That world is never
  // stepped; the loop updates the crowd directly, so other per-frame work of a world stays out of
  // the figure.
  auto& d = Desert();
  World world;
  auto& crowd = world.Emplace<NavCrowd>(world, d.mesh);
  Random r(11);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 100; ++i) {
    auto& o = world.CreateObject("bot");
    o.transform().SetPosition(d.RandomSpot(r));
    agents.push_back(&o.AddComponent<NavAgent>());
    agents.back()->SetDestination(d.RandomSpot(r));
  }
  for (auto _ : state) {
    crowd.Update(1 / 60.0f);
    // Agents that arrive are sent on at once, so the crowd doesn't fall idle in a long run. The
    // cost of these new destinations is part of the timing.
    for (NavAgent* a : agents)
      if (a->reached()) a->SetDestination(d.RandomSpot(r));
  }
}

// 100 bots' sight sensors, each with 20 soldiers in range.
std::vector<LineOfSightSensor*>& SightSensors() {
  // The static makes the setup run once per process. The library may call a benchmark function
  // several times while it settles the iteration count, and each call would otherwise add another
  // 120 objects to the shared world, where they stay.
  static std::vector<LineOfSightSensor*> sensors = [] {
    auto& d = Desert();
    World& world = *d.world;
    Random r(13);
    // If the mesh has no point near the middle of the map, the group is placed around the origin
    // instead.
    const Vec3 centre = d.mesh->NearestPoint({0, d.map.TerrainHeight(0, 0), 0}, 10).value_or(Vec3(0));
    for (int i = 0; i < 20; ++i) {
      auto& s = world.CreateObject("target");
      s.SetLayer(Layers::Index("Players"));
      s.transform().SetPosition(centre + Vec3(r.UniformFloat(-25, 25), 1, r.UniformFloat(-25, 25)));
      s.AddComponent<CapsuleCollider>().radius = 0.4f;
    }
    std::vector<LineOfSightSensor*> out;
    for (int i = 0; i < 100; ++i) {
      auto& b = world.CreateObject("sensor");
      b.transform().SetPosition(centre + Vec3(r.UniformFloat(-40, 40), 1.6f, r.UniformFloat(-40, 40)));
      auto& los = b.AddComponent<LineOfSightSensor>();
      // Targets stand up to 25 from the centre on each axis and sensors up to 40, so a pair is at
      // most 65 apart per axis, about 92 across the diagonal. A range of 150 therefore covers
      // every target; widening the spread could break that.
      los.maxDistance = 150;
      los.raysPerFrame = 4;
      los.detectsOnLayers = Layers::Mask({"Players"});
      out.push_back(&los);
    }
    world.Step(1 / 60.0f);
    return out;
  }();
  return sensors;
}

void LineOfSight100(benchmark::State& state) {
  auto& sensors = SightSensors();
  // One pass updates all the sensors, so the reported time is for the whole group. Calling
  // OnUpdate directly leaves out the rest of a world step.
  for (auto _ : state)
    for (auto* s : sensors) s->OnUpdate();
  int candidates = 0, seen = 0;
  for (auto* s : sensors) {
    candidates += s->candidateCount();
    seen += static_cast<int>(s->Detected().size());
  }
  // The divisor has to match the number of sensors made in SightSensors.
  state.counters["candidates_per_sensor"] = candidates / 100.0;
  state.counters["seen_per_sensor"] = seen / 100.0;
}

void BuildDesert(benchmark::State& state) {
  auto& d = Desert();
  // The build has already happened inside Desert(), which recorded its duration. The loop only
  // satisfies the library, so the counter is the result to read, not the benchmark's own time.
  for (auto _ : state) benchmark::DoNotOptimize(d.buildSeconds);
  state.counters["figure"] = d.buildSeconds;
  state.SetLabel("s");
}

// Reading the cached mesh file back, as a server does at every start.
void LoadDesert(benchmark::State& state) {
  auto& d = Desert();
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char dir[] = "/tmp/tarnova-navbench-XXXXXX";
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  NavMeshCache cache(dir);
  cache.Store(*d.mesh);
  double total = 0;
  int n = 0;
  for (auto _ : state) {
    // The clock covers Load alone. The mesh is freed at the end of each pass, after the elapsed
    // time has been taken.
    const auto t0 = std::chrono::steady_clock::now();
    auto mesh = cache.Load(d.mesh->key());
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    ++n;
    if (!mesh) state.SkipWithError("the cached mesh did not load");
  }
  std::filesystem::remove_all(dir);
  state.counters["figure"] = total / n;
  state.SetLabel("s");
}

}  // namespace

BENCHMARK(Ray)->Name("physics.ray_us")->Unit(benchmark::kMicrosecond);
BENCHMARK(Nearest)->Name("nav.nearest_us")->Unit(benchmark::kMicrosecond);
BENCHMARK(Path)->Name("nav.path_us")->Unit(benchmark::kMicrosecond);
BENCHMARK(Agents100)->Name("nav.agents100_ms")->Unit(benchmark::kMillisecond);
BENCHMARK(LineOfSight100)->Name("sensors.los100_ms")->Unit(benchmark::kMillisecond);
// One iteration is enough, as further passes would only read the same stored number.
BENCHMARK(BuildDesert)->Name("nav.build_desert_s")->Iterations(1);
BENCHMARK(LoadDesert)->Name("nav.load_desert_s")->Iterations(5);

TARNOVA_BENCH_MAIN()
