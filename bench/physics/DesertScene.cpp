/*
 * Builds the desert scene once per process and hands every caller the same object. Desert() loads
 * the layers and the map, fills a world with objects and colliders, then times the build of the
 * navigation mesh from that same map. RandomSpot then draws on the finished map and mesh.
 */
#include "DesertScene.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/content/MapLoader.h"
#include "engine/content/MapSceneBuilder.h"
#include "engine/core/Layers.h"
#include "engine/mapworld/MapColliders.h"
#include "engine/mapworld/MapNavInput.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/nav/NavMeshCache.h"

namespace bench_physics {

using namespace engine;

// Draws again until a point lies within 5 of the mesh, so the number of values taken from r varies
// from call to call.
Vec3 DesertScene::RandomSpot(Random& r) const {
  for (;;) {
    const float x = r.UniformFloat(-380, 380), z = r.UniformFloat(-380, 380);
    if (auto p = mesh->NearestPoint(Vec3(x, map.TerrainHeight(x, z), z), 5)) return *p;
  }
}

DesertScene& Desert() {
  // The static initialiser runs once even with concurrent first callers, and the scene is never
  // deleted, so references to it stay valid until exit.
  static DesertScene* scene = [] {
    const std::string content = std::string(TARNOVA_SOURCE_DIR) + "/content";
    std::ifstream layers(content + "/layers.json");
    std::stringstream text;
    text << layers.rdbuf();
    std::string error;
    // A layer error is only reported and loading goes on, whereas a missing map or mesh ends the
    // program.
    if (!Layers::LoadJson(text.str(), &error)) std::fprintf(stderr, "layers: %s\n", error.c_str());
    content::ContentError cerr;
    auto map = content::MapLoader::LoadFile(content + "/maps/desert.json", &cerr);
    if (!map) {
      std::fprintf(stderr, "cannot load the desert map\n");
      std::exit(1);
    }
    auto* s = new DesertScene;
    s->map = std::move(*map);
    s->world = std::make_unique<World>();
    s->physics = &s->world->Emplace<PhysicsWorld>(*s->world);
    GameObject& root = content::MapSceneBuilder::Build(*s->world, s->map);
    MapColliders::Attach(root, s->map);
    s->physics->SyncTransforms();
    const NavMeshInput input = MapNavInput::FromMap(s->map);
    const NavMeshSettings settings = MapNavInput::SettingsFor(s->map);
    // Input and settings are ready before the clock starts, so buildSeconds covers the mesh build
    // alone.
    const auto t0 = std::chrono::steady_clock::now();
    s->mesh = NavMeshBuilder::Build(input, settings, {}, &error);
    s->buildSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!s->mesh) {
      std::fprintf(stderr, "desert navigation mesh: %s\n", error.c_str());
      std::exit(1);
    }
    s->mesh->SetKey(NavMeshCache::Key(input, settings));
    return s;
  }();
  return *scene;
}

}  // namespace bench_physics
