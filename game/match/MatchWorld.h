#pragma once
// One machine of a match made from the content folder and a map id, as the
// dedicated server, the headless players, the tests and the game's client
// make it: a world with its store, its match server object (the networking
// endpoint, with the player and throwable templates), its scene registry,
// and, before the first frame, every map's colliders in a physics world
// (only the current map's are switched on), its mounted-gun and vehicle
// placements, and on the host the navigation meshes of every map with the
// current one registered. Changing the map swaps all of them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class MapNavMeshes;
}

namespace game {

class MultiplayerManager;
class GameController;
class MyPlayerPrefs;
class Translator;

struct MatchWorldOptions {
  std::string name = "server";
  std::uint64_t seed = 1;
  std::string contentDir = "content";
  std::string dataDir;  // the store's folder
  std::vector<std::string> onlyMaps;
  // The map's colliders in a physics world (every machine that casts rays
  // or moves bodies against the map).
  bool physics = true;
  engine::PhysicsSettings physicsSettings;
  // Navigation meshes: the host's (spawns on the mesh, bots) and the
  // headless players'. Taken from `navMeshes` when given (worlds of one
  // process share them), else read from the cache folder (`navCacheDir`,
  // "" for the user's) or built, with a progress bar on standard error
  // when `navProgressBar` is set.
  bool navigation = false;
  std::shared_ptr<engine::MapNavMeshes> navMeshes;
  std::string navCacheDir;
  bool navProgressBar = false;
  // Writes the match settings into the match server before the scene's
  // registry is made (which applies the map), as the menu does.
  std::function<void(MultiplayerManager&)> configure;
};

class MatchWorld {
 public:
  // A null world (with *error) when the content cannot be loaded or a map
  // yields no navigation mesh.
  static MatchWorld Make(const MatchWorldOptions& options, std::string* error);

  std::unique_ptr<engine::World> world;
  MultiplayerManager* manager = nullptr;
  GameController* registry = nullptr;
  MyPlayerPrefs* prefs = nullptr;
  Translator* translator = nullptr;
  engine::PhysicsWorld* physics = nullptr;
  std::shared_ptr<engine::MapNavMeshes> navMeshes;  // null without navigation
};

}  // namespace game
