#pragma once
// The big map "desert" loaded once for every benchmark of this program: its
// physics world and its navigation mesh (built once, timed).
#include <memory>
#include <vector>

#include "engine/content/MapDefinition.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"

namespace bench_physics {

struct DesertScene {
  engine::content::MapDefinition map;
  std::unique_ptr<engine::World> world;
  engine::PhysicsWorld* physics = nullptr;
  std::shared_ptr<engine::NavMesh> mesh;
  double buildSeconds = 0;  // one build of the mesh, on the build's worker threads

  // A random point on the walkable surface (a soldier's feet).
  engine::Vec3 RandomSpot(engine::Random& r) const;
};

// Loads on first use; aborts the program when the map cannot be read.
DesertScene& Desert();

}  // namespace bench_physics
