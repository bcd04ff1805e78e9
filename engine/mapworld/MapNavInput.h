#pragma once
// The navigation input of a map: the terrain and the tops of static boxes
// are walkable; box sides, ladders and tree trunks block; water is not
// walkable (its floor included).
#include "engine/content/MapDefinition.h"
#include "engine/nav/NavMeshInput.h"
#include "engine/nav/NavMeshSettings.h"

namespace engine {

class MapNavInput {
 public:
  static NavMeshInput FromMap(const content::MapDefinition& map);
  // The build settings for a map (coarser voxels on big maps keep the
  // build within seconds).
  static NavMeshSettings SettingsFor(const content::MapDefinition& map);
};

}  // namespace engine
