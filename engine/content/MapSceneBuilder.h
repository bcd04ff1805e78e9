#pragma once
// Creates a map's scene object tree from its MapDefinition:
//
//   <map id>             root; switching it off hides the whole map
//     Terrain            layer Default
//       Trees            one object per tree, "<templateName><j>", layer
//                        "Ignore Raycast", scale (0.35, 1, 0.35)
//     Geometry           one child per box, in map order, scale = size
//     Water              layer "Water", scale = size
//     Ladders            tag "Ladder", scale = size
//     Spawnpoints        children carry their area as localScale x/z
//     HMGs               each: first child "Gun" (its gun model), then "EquipPoint"
//     Vehicles           one marker per vehicle placement
//     LobbyCameraAnchor
//
// Colliders, meshes and game components are added by their own modules from
// the same definition; the hooks let them attach components while the tree
// is built, inside one World::CreationScope.
#include <functional>

#include "engine/content/MapDefinition.h"
#include "engine/core/World.h"

namespace engine::content {

struct MapSceneHooks {
  std::function<void(GameObject&, const StaticBox&)> onBox;
  std::function<void(GameObject&, const SpawnPoint&)> onSpawnpoint;
  std::function<void(GameObject&, const HMGPlacement&)> onHmg;
  std::function<void(GameObject&, const VehiclePlacement&)> onVehicle;
  std::function<void(GameObject&)> onRoot;
};

class MapSceneBuilder {
 public:
  static GameObject& Build(World& world, const MapDefinition& map, bool active = true,
                           const MapSceneHooks& hooks = {});
};

}  // namespace engine::content
