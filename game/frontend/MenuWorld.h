#pragma once
// Makes the menu scene: a world with the player data store, the translator
// (in the stored language), the scene registry of maps and guns, the
// interface canvas with the menu screen (content/ui/screens/menu.json), the
// shop, the statistics widget and the menu controller. The program drives it
// (World::Step, the interface's input and drawing); the first Step runs the
// opening sequence. Tests, benchmarks and the screenshot tool use it too.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace game {

class GameController;
class MatchStarter;
class MenuManager;
class MyPlayerPrefs;
class ShopManager;
class Translator;

struct MenuWorldOptions {
  std::string contentDir = "content";
  std::string dataDir;  // empty: the settings' data folder
  int screenWidth = 1920, screenHeight = 1080;
  // Only these maps (all when empty).
  std::vector<std::string> onlyMaps;
  MatchStarter* starter = nullptr;  // registered for the world when set
  // Called once the menu is bound, before the shop builds its tiles: the
  // program adds the pictures the tiles and pages name here.
  std::function<void(struct MenuWorld&)> beforeShop;
};

struct MenuWorld {
  std::unique_ptr<engine::World> world;
  MyPlayerPrefs* prefs = nullptr;
  Translator* translator = nullptr;
  GameController* registry = nullptr;
  MenuManager* menu = nullptr;
  ShopManager* shop = nullptr;
  engine::GameObject* screen = nullptr;

  explicit operator bool() const { return world != nullptr; }
  // The menu world, or an empty one with *error set.
  static MenuWorld Make(const MenuWorldOptions& options, std::string* error);
};

}  // namespace game
