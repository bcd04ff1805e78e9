#pragma once
// One map of the scene's catalog, kept in the registry's map list.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace engine::content {
struct MapDefinition;
}

namespace game {

class HMGProp;   // mounted-gun placement
class TankProp;  // vehicle placement

struct MapInfo {
  std::string mapId;  // compared by exact text equality
  engine::Handle<engine::GameObject> mapObject;  // active only while current
  // Group whose children are the spawn points; each child's x/z scale is the
  // size of the area around it in which a soldier may appear.
  engine::Handle<engine::GameObject> spawnpointParent;
  engine::Handle<engine::GameObject> lobbyCameraAnchor;
  engine::Vec3 mapCenter{0};
  std::vector<engine::Handle<HMGProp>> hmgs;
  std::vector<engine::Handle<TankProp>> tanks;
  std::int32_t minimumRespawnDistance = 20;
  std::int32_t bigMapOrthoScale = 30;
  bool isBigMap = false;
  float mapMaxBounds = 0;

  // The record's plain values from the map's content; the scene objects and
  // placements are filled by whoever builds the map's scene.
  static MapInfo FromDefinition(const engine::content::MapDefinition& definition);
};

}  // namespace game
