// Frames per second at 1280x720 on the software renderer: a small map from a
// player's eye, the big desert map with 60 soldier models in view, and the
// desert with 6 tanks, 2 planes and 40 soldiers in view.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/support/BenchMain.h"
#include "engine/render/Camera.h"
#include "engine/render/GlContext.h"
#include "engine/render/Renderer.h"
#include "engine/render/tools/MapViewScene.h"

namespace {

using namespace engine;
using namespace engine::render;

std::string ContentDir() {
  if (std::filesystem::is_directory("content/maps")) return "content";
  return std::string(TARNOVA_SOURCE_DIR) + "/content";
}

void RunMapFrames(benchmark::State& state, const std::string& mapId, const Vec3& at, const Vec2& look,
                  int soldiers, int tanks = 0, int planes = 0) {
  std::string error;
  GlContextOptions o;
  o.width = 1280;
  o.height = 720;
  auto gl = GlContext::Create(o, &error);
  if (!gl) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    auto renderer = Renderer::Create(&error);
    auto scene = renderer ? MapViewScene::Load(ContentDir(), mapId, &error) : nullptr;
    if (!scene) {
      state.SkipWithError(error.c_str());
      return;
    }
    scene->SetView(at, look);
    const int placed = scene->PlaceSoldiers(soldiers);
    const int vehicles = scene->PlaceVehicles(tanks, planes);
    scene->Prepare(*renderer);

    const int w = gl->framebufferWidth(), h = gl->framebufferHeight();
    for (auto _ : state) {
      renderer->Render(scene->world(), w, h);
      gl->SwapBuffers();
      glFinish();  // the software rasteriser works until here
    }
    state.counters["figure"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = renderer->stats().triangles;
    state.counters["draws"] = renderer->stats().drawCalls;
    state.counters["soldiers"] = placed;
    if (tanks + planes > 0) state.counters["vehicles"] = vehicles;
    state.SetLabel("fps");
  }
}

void SmallMap(benchmark::State& state) {
  // From the edge of the village towards its square, at eye height.
  RunMapFrames(state, "village", {-10, 2.2f, -48}, {15, 4}, 0);
}

void Desert60(benchmark::State& state) {
  RunMapFrames(state, "desert", {0, 6, -85}, {0, 4}, 60);
}

void DesertVehicles(benchmark::State& state) {
  RunMapFrames(state, "desert", {0, 6, -85}, {0, 4}, 40, 6, 2);
}

}  // namespace

BENCHMARK(SmallMap)->Name("render.fps_small")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Desert60)->Name("render.fps_desert60")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DesertVehicles)->Name("render.vehicles_desert_fps")->Unit(benchmark::kMillisecond)->UseRealTime();

TARNOVA_BENCH_MAIN();
