#pragma once
// Builds a scene's registry from the content folder: every map of
// content/maps (its scene tree, switched off) and every gun of content/guns
// (an inactive template each), then creates the GameController with them,
// its gun pictures, its sun and, from the world's template library, its
// effect and throwable templates.
// A content fault (a bad file, a duplicate map or gun id) fails with a
// message naming the file.
#include <functional>
#include <string>

#include "engine/core/World.h"

namespace engine::content {
struct MapDefinition;
}

namespace game {

class GameController;
struct MapInfo;

struct SceneCatalogOptions {
  std::string contentDir = "content";
  bool isMenu = false;
  // Only these maps (all when empty); lets tests and small servers skip the
  // big terrains.
  std::vector<std::string> onlyMaps;
  // Called for every map once its scene tree (switched off) and record are
  // made: lets the match world add colliders and placements.
  std::function<void(engine::GameObject& root, const engine::content::MapDefinition&, MapInfo&)> onMap;
};

class SceneCatalog {
 public:
  // The registry of the world, or nullptr with *error set.
  static GameController* Build(engine::World& world, const SceneCatalogOptions& options, std::string* error);
};

}  // namespace game
