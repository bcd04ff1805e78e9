#pragma once
// The menu's small popups, made from content/ui/menu/<name>.json under the
// interface root ("Canvas"): the loading screen and the level-up notice.
#include <string>

#include "engine/core/Json.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace game {

class MenuPopups {
 public:
  // The content file's first node made under `parent`, or under the canvas
  // when parent is null; nullptr (logged) when there is no canvas or the
  // file does not load.
  static engine::GameObject* Instantiate(engine::World& world, const std::string& contentDir,
                                         const std::string& name, engine::GameObject* parent = nullptr);
  // A content file of content/ui/menu, parsed once per process (nullptr when
  // it cannot be read).
  static const nlohmann::json* Document(const std::string& contentDir, const std::string& name);
  // Makes a screen document; with a parent, only its first node, moved there.
  static engine::GameObject* Make(engine::World& world, const nlohmann::json& document,
                                  engine::GameObject* parent);
  static engine::GameObject* ShowLoadingScreen(engine::World& world, const std::string& contentDir,
                                               const std::string& loadingText);
  // rewardText "+55", levelText "New level: 3" (translated by the caller).
  static engine::GameObject* ShowLevelUp(engine::World& world, const std::string& contentDir,
                                         const std::string& rewardText, const std::string& levelText);
  // A descendant button named "Close" removes the popup.
  static void BindClose(engine::GameObject& popup);
  // Sets the Text of a named descendant, if there is one.
  static void SetText(engine::GameObject& root, const std::string& child, const std::string& text);
};

}  // namespace game
