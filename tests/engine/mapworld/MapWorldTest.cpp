/*
 * Runs the game's real map content through loading, collision and navigation. The suite setup
 * reads the layers and maps, builds the navigation meshes and loads them a second time from the
 * cache, then stores each map beside its mesh for the tests to share. One test builds each map as
 * a scene in its own World and probes it with rays and spheres. The other two query only the
 * meshes, for points near the spawns and for paths between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "engine/content/MapLoader.h"
#include "engine/content/MapSceneBuilder.h"
#include "engine/core/Layers.h"
#include "engine/core/World.h"
#include "engine/mapworld/MapColliders.h"
#include "engine/mapworld/MapNavInput.h"
#include "engine/mapworld/MapNavMeshes.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace engine;

// Every map of the game, loaded once, with its navigation mesh built once.
class MapWorldTest : public ::testing::Test {
 protected:
  struct Loaded {
    content::MapDefinition map;
    std::shared_ptr<NavMesh> mesh;
  };
  // The layer table is global and is loaded before the maps. A fatal assertion here leaves the
  // shared list incomplete or unset.
  static void SetUpTestSuite() {
    std::ifstream layers(testsupport::ContentDir() + "/layers.json");
    std::stringstream text;
    text << layers.rdbuf();
    std::string error;
    ASSERT_TRUE(Layers::LoadJson(text.str(), &error)) << error;
    std::vector<content::MapDefinition> maps;
    content::ContentError cerr;
    ASSERT_TRUE(content::MapLoader::LoadFolder(testsupport::ContentDir() + "/maps", &maps, &cerr));
    loaded_ = new std::vector<Loaded>;
    // A new temporary folder starts the cache empty, so the first load has to build every mesh and
    // fromCache() must be 0.
    NavMeshCache cache(testsupport::MakeTempDir("mapnav"));
    MapNavMeshes meshes;
    std::vector<float> progress;
    int whileBuilding = 0;
    ASSERT_TRUE(meshes.Load(maps, cache, [&](float f) {
      progress.push_back(f);
      // Adds 1 for each callback made while a build is running. The total equals the number of
      // callbacks only if building() was true in all of them.
      whileBuilding += meshes.building();
    }, &error)) << error;
    EXPECT_EQ(meshes.fromCache(), 0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "one progress over every map";
    EXPECT_EQ(progress.back(), 1.0f);
    EXPECT_EQ(whileBuilding, static_cast<int>(progress.size()));
    // A second object over the same cache shows that the meshes come from the stored files and not
    // from memory held by the first.
    MapNavMeshes again;
    std::vector<float> cachedProgress;
    ASSERT_TRUE(again.Load(maps, cache, [&](float f) {
      cachedProgress.push_back(f);
      EXPECT_FALSE(again.building()) << "reading the cache is not a build: " << f;
    }));
    EXPECT_EQ(again.fromCache(), static_cast<int>(maps.size())) << "built once per content version";
    EXPECT_EQ(cachedProgress.back(), 1.0f);
    for (auto& m : maps) {
      auto mesh = meshes.For(m.id);
      ASSERT_TRUE(mesh) << m.id;
      EXPECT_EQ(again.For(m.id)->polygonCount(), mesh->polygonCount());
      // The map is moved out of the local vector, so its id has to be used before this line. The
      // mesh is shared and outlives the MapNavMeshes that produced it.
      loaded_->push_back({std::move(m), mesh});
    }
  }
  static void TearDownTestSuite() {
    delete loaded_;
    loaded_ = nullptr;
    // Layers are global state, so the defaults are restored for suites that run later in the same
    // process.
    Layers::ResetToDefaults();
  }
  static std::vector<Loaded>* loaded_;
};
std::vector<MapWorldTest::Loaded>* MapWorldTest::loaded_ = nullptr;

TEST_F(MapWorldTest, EveryMapLoadsIntoThePhysicsWorld) {
  // Without a minimum count, an empty content folder would let the loop below pass without
  // checking anything.
  ASSERT_GE(loaded_->size(), 4u);
  for (const Loaded& l : *loaded_) {
    const auto& map = l.map;
    World world;
    auto& physics = world.Emplace<PhysicsWorld>(world);
    GameObject& root = content::MapSceneBuilder::Build(world, map);
    const int added = MapColliders::Attach(root, map);
    EXPECT_EQ(added, 1 + static_cast<int>(map.boxes.size() + map.water.size() + map.ladders.size() +
                                          map.terrain.trees.size()))
        << map.id;
    EXPECT_EQ(physics.colliderCount(), added) << map.id;
    // Ground under every spawn point, found by the soldiers' ground probe mask.
    const LayerMask probe = ~Layers::Mask({"Players", "PlayerSensor", "Ignore Raycast", "Water", "DeadBody"});
    for (const auto& s : map.spawnpoints) {
      RaycastHit hit;
      // The ray starts 0.5 above the spawn, so a hit distance below 1 means that the ground lies
      // less than 0.5 beneath the spawn point itself.
      ASSERT_TRUE(physics.Raycast(s.position + Vec3(0, 0.5f, 0), {0, -1, 0}, 3, &hit, probe)) << map.id << " " << s.name;
      EXPECT_LT(hit.distance, 1.0f) << map.id << " " << s.name << " floats above " << hit.object->name();
    }
    for (const auto& ladder : map.ladders) {
      auto found = physics.OverlapSphere(ladder.position, 0.05f);
      ASSERT_FALSE(found.empty()) << map.id << " " << ladder.name;
      // The sphere may touch neighbouring geometry too, so one collider tagged Ladder among the
      // hits is enough.
      EXPECT_TRUE(std::any_of(found.begin(), found.end(), [](Collider* c) { return c->gameObject().CompareTag("Ladder"); }));
    }
    for (const auto& w : map.water) {
      // Trigger colliders are asked for explicitly here, so the water is found whether or not it
      // is solid.
      auto found = physics.OverlapSphere(w.position, 0.05f, Layers::Mask({"Water"}), QueryTriggers::Collide);
      EXPECT_FALSE(found.empty()) << map.id << " " << w.name;
      RaycastHit hit;
      // Starting 10 above the highest terrain keeps the origin clear of the ground. With the water
      // layer masked out, a hit can only be something else below.
      EXPECT_TRUE(physics.Raycast(Vec3(w.position.x, map.terrain.heightfield.MaxHeight() + 10, w.position.z), {0, -1, 0}, 1000, &hit,
                                  ~Layers::Mask({"Water"})))
          << "rays pass the water down to its floor";
    }
    for (const auto& t : map.terrain.trees) {
      const Vec3 foot = map.terrain.TreeWorldPosition(t);
      // The trunk sits on a layer that the ground probe above leaves out, so it has to be queried
      // by that layer. The sphere is centred 1.5 above the foot.
      auto found = physics.OverlapSphere(foot + Vec3(0, 1.5f, 0), 0.1f, Layers::Mask({"Ignore Raycast"}));
      EXPECT_FALSE(found.empty()) << map.id << " tree trunk at " << foot.x << ", " << foot.z;
      break;  // one per map shows the trunk stands where the tree is
    }
  }
}

TEST_F(MapWorldTest, NavigationMeshCoversEverySpawnPoint) {
  for (const Loaded& l : *loaded_) {
    for (const auto& s : l.map.spawnpoints) {
      auto p = l.mesh->NearestPoint(s.position, 2);
      EXPECT_TRUE(p.has_value()) << l.map.id << " " << s.name << " at " << s.position.x << ", " << s.position.z;
    }
  }
}

TEST_F(MapWorldTest, BigMapsConnectEverySpawnPoint) {
  int big = 0;
  for (const Loaded& l : *loaded_) {
    if (!l.map.isBigMap) continue;
    ++big;
    const auto& spawns = l.map.spawnpoints;
    ASSERT_FALSE(spawns.empty());
    // Paths are tried from the first spawn only. If it reaches all the others, they belong to one
    // connected area, which saves testing every pair.
    for (size_t i = 1; i < spawns.size(); ++i) {
      NavPath path = l.mesh->FindPath(spawns[0].position, spawns[i].position);
      EXPECT_EQ(path.status, NavPathStatus::Complete) << l.map.id << ": " << spawns[0].name << " to " << spawns[i].name;
    }
  }
  // Guards against the loop skipping every map, in which case no path would have been checked.
  EXPECT_GE(big, 2);
}

}  // namespace
