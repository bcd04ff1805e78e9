#pragma once
// A map-authoring tool: bakes one invisible trunk capsule per tree painted on
// a map's terrain into the map's content ("treeColliders" of its JSON file),
// so the game loads the capsules instead of making them (run by
// `tarnova-server --bake-tree-colliders MAP`). Running it again replaces the
// capsules of the previous run.
#include <string>
#include <vector>

#include "engine/content/MapDefinition.h"

namespace engine::content {

class ExtractTreeCollidersFromTerrain {
 public:
  // Per tree prototype in order, its trees in the terrain's order, numbered
  // from 0 after the prototype's template name; each at its world position
  // with the prototype's trunk size and the scale (0.35, 1, 0.35).
  static std::vector<TreeCollider> Extract(const MapDefinition& map);

  // Rewrites the map file at `path` with the capsules of its trees as its
  // last key, keeping everything else as it is; the file is replaced
  // atomically. False, with *error, when it cannot be read, is not a valid
  // map, or cannot be written.
  static bool BakeFile(const std::string& path, int* count, std::string* error);
};

}  // namespace engine::content
