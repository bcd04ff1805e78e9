#pragma once
// One machine of a match as the dedicated server and the headless clients
// run it: a world with its store, its match server object (the networking
// endpoint), its scene registry and the player template.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace game {
class MultiplayerManager;
class GameController;
class MyPlayerPrefs;
class Translator;
}  // namespace game

namespace server {

struct MatchWorld {
  std::unique_ptr<engine::World> world;
  game::MultiplayerManager* manager = nullptr;
  game::GameController* registry = nullptr;
  game::MyPlayerPrefs* prefs = nullptr;
  game::Translator* translator = nullptr;
};

struct MatchWorldOptions {
  std::string name = "server";
  std::uint64_t seed = 1;
  std::string contentDir = "content";
  std::string dataDir;  // the store's folder
  std::vector<std::string> onlyMaps;
  // Writes the match settings into the match server before the scene's
  // registry is made (which applies the map), as the menu does.
  std::function<void(game::MultiplayerManager&)> configure;
};

// nullptr world (with *error) when the content cannot be loaded.
MatchWorld MakeMatchWorld(const MatchWorldOptions& options, std::string* error);

}  // namespace server
