/*
 * Times the loading of game content and the animation of soldiers. Maps are measured in two
 * stages, reading the file and building a world from the result; soldiers are measured as spawned
 * templates, as bare state machines and as full animators posing a tree of parts. Apart from the
 * map load, where reading is the thing measured, each benchmark loads its files before the timed
 * loop. Problems with loading are mostly passed to the benchmark library as a skip with the
 * loader's own message.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/content/MapLoader.h"
#include "engine/content/MapSceneBuilder.h"
#include "engine/content/TemplateLibrary.h"
#include "game/soldier/GameComponents.h"

namespace {

// With the variable unset the path is relative, so the program then has to be started from the
// source root.
std::string ContentDir() {
  const char* root = std::getenv("TARNOVA_SOURCE_DIR");
  return std::string(root ? root : ".") + "/content";
}

// Reading, checking and generating the terrain of the largest map.
void BigMapLoad(benchmark::State& state) {
  // The file is read anew in every iteration, so disk access and parsing are both part of the
  // figure.
  for (auto _ : state) {
    engine::content::ContentError error;
    auto m = engine::content::MapLoader::LoadFile(ContentDir() + "/maps/island.json", &error);
    if (!m) state.SkipWithError(error.ToString().c_str());
    benchmark::DoNotOptimize(m);
  }
}
BENCHMARK(BigMapLoad)->Name("content.big_map_load_ms")->Unit(benchmark::kMillisecond);

// The map is parsed once, outside the timing, and the same parsed map is built into a scene again
// and again.
void MapSceneBuild(benchmark::State& state) {
  engine::content::ContentError error;
  auto m = engine::content::MapLoader::LoadFile(ContentDir() + "/maps/desert.json", &error);
  for (auto _ : state) {
    // A new world for each iteration keeps scenes from piling up. Its construction and its
    // destruction with the whole scene are therefore timed too.
    engine::World world;
    benchmark::DoNotOptimize(&engine::content::MapSceneBuilder::Build(world, *m));
  }
}
BENCHMARK(MapSceneBuild)->Name("content.big_map_scene_build_ms")->Unit(benchmark::kMillisecond);

// One soldier tree with its hit zones, capsule and animator, as at every spawn of a bot.
void SoldierInstantiate(benchmark::State& state) {
  engine::content::ComponentRegistry registry;
  // The component types are registered before the templates are read, since the template library
  // works from this registry.
  game::RegisterGameComponents(registry);
  engine::content::TemplateLibrary templates(registry);
  engine::anim::AnimationLibrary anims;
  engine::content::ContentError error;
  if (!templates.LoadFolder(ContentDir() + "/templates", &error) || !anims.LoadFolder(ContentDir() + "/anim", &error))
    state.SkipWithError(error.ToString().c_str());
  engine::World world;
  // The world is given only a pointer; the library is declared before the world and so outlives
  // it.
  world.Set<engine::anim::AnimationLibrary>(&anims);
  for (auto _ : state) {
    engine::GameObject* o = templates.Instantiate("Soldier", world);
    // Removing the soldier at once keeps the world the same size for every iteration; the figure
    // covers one spawn and one removal.
    world.DestroyImmediate(*o);
  }
}
BENCHMARK(SoldierInstantiate)->Name("content.soldier_instantiate_us")->Unit(benchmark::kMicrosecond);

// A frame of 64 soldier animators that keep changing stance.
void SoldierAnimators(benchmark::State& state) {
  engine::anim::AnimationLibrary anims;
  engine::content::ContentError error;
  if (!anims.LoadFolder(ContentDir() + "/anim", &error)) state.SkipWithError(error.ToString().c_str());
  std::vector<std::unique_ptr<engine::anim::AnimatorStateMachine>> machines;
  for (int i = 0; i < 64; ++i) {
    machines.push_back(std::make_unique<engine::anim::AnimatorStateMachine>());
    machines.back()->SetController(anims.Controller("Soldier"));
  }
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (auto& m : machines) {
      // Walking flips every 30 frames and aiming every 45, so the two drift through all four
      // combinations: at frame 30 only walking is on, at 45 both, at 60 only aiming, and at 180
      // the pattern starts over.
      m->SetFloat("WalkSpeed", (frame / 30) % 2 ? 1.0f : 0.0f);
      m->SetBool("Aiming", (frame / 45) % 2 == 1);
      m->Update(1.0f / 60);
    }
  }
}
BENCHMARK(SoldierAnimators)->Name("anim.frame_64_soldiers_us")->Unit(benchmark::kMicrosecond);

// A frame of 40 animators posing the soldier model's parts from their clips,
// across walks, runs, aims and the cross-fades between them.
void SoldierPoses(benchmark::State& state) {
  engine::anim::AnimationLibrary anims;
  engine::content::ContentError error;
  if (!anims.LoadFolder(ContentDir() + "/anim", &error)) state.SkipWithError(error.ToString().c_str());
  engine::World world;
  world.Set<engine::anim::AnimationLibrary>(&anims);
  std::vector<engine::anim::Animator*> animators;
  for (int i = 0; i < 40; ++i) {
    // The parts are plain empty objects. Their names and nesting are what the animator has to find
    // its way by, so a renamed part would leave it unbound and trip the check after the loop.
    engine::GameObject& model = world.CreateObject("Model");
    engine::GameObject& rig = world.CreateObject("Soldier", &model);
    engine::GameObject& body = world.CreateObject("Body", &rig);
    for (const char* part : {"Head", "LeftArm", "RightArm", "GunHold"}) world.CreateObject(part, &body);
    for (const char* part : {"LeftLeg", "RightLeg"}) world.CreateObject(part, &rig);
    engine::World::CreationScope scope(world);
    auto& a = model.AddComponent<engine::anim::Animator>();
    a.controllerName = "Soldier";
    a.rig = "Soldier";
    animators.push_back(&a);
  }
  // One step outside the timing lets the new animators start, so that their one-time setup is not
  // counted as a frame.
  world.Step(1.0f / 60);
  int frame = 0;
  for (auto _ : state) {
    ++frame;
    for (size_t i = 0; i < animators.size(); ++i) {
      // Each animator runs 7 frames ahead of the one before it, so they do not all change state in
      // the same frame. In frame 1 the last one has phase 1 + 39 * 7 = 274: 274 / 40 = 6 gives no
      // walking, 274 / 90 = 3 gives running, and 274 / 55 = 4 gives no aiming.
      const int phase = frame + static_cast<int>(i) * 7;
      animators[i]->SetFloat("WalkSpeed", (phase / 40) % 3 ? 1.0f : 0.0f);
      animators[i]->SetBool("Running", (phase / 90) % 2 == 1);
      animators[i]->SetBool("Aiming", (phase / 55) % 2 == 1);
    }
    world.Step(1.0f / 60);
  }
  // Animators that found no parts would have nothing to pose and look fast, so the figure is only
  // accepted if the first one bound all seven transforms.
  if (animators[0]->boundTransforms() != 7) state.SkipWithError("the rig was not bound");
}
BENCHMARK(SoldierPoses)->Name("anim.pose_40_soldiers_us")->Unit(benchmark::kMicrosecond);

}  // namespace

TARNOVA_BENCH_MAIN()
