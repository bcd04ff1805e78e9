#pragma once
// Builds a scene's registry from the content folder: every map of
// content/maps (its scene tree, switched off) and every gun of content/guns
// (an inactive template each), then creates the GameController with them.
// A content fault (a bad file, a duplicate map or gun id) fails with a
// message naming the file.
#include <string>

#include "engine/core/World.h"

namespace game {

class GameController;

struct SceneCatalogOptions {
  std::string contentDir = "content";
  bool isMenu = false;
  // Only these maps (all when empty); lets tests and small servers skip the
  // big terrains.
  std::vector<std::string> onlyMaps;
};

class SceneCatalog {
 public:
  // The registry of the world, or nullptr with *error set.
  static GameController* Build(engine::World& world, const SceneCatalogOptions& options, std::string* error);
};

}  // namespace game
