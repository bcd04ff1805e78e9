/*
 * Turns JSON popup descriptions into live interface objects, then fills in their texts and wires
 * their close button. Document reads and caches a file, Make builds it under the world's canvas,
 * and Instantiate joins the two. The loading screen and level-up notice start from Instantiate and
 * write to children found by name, so renaming a node in the content silently leaves its text
 * unset. The parsed documents are shared by every world in the process.
 */
#include "game/frontend/MenuPopups.h"

#include <map>

#include "engine/content/ContentFiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"

namespace game {

// The returned pointer stays valid while the program runs: entries are not removed, and a std::map
// does not move its elements when others are added.
const nlohmann::json* MenuPopups::Document(const std::string& contentDir, const std::string& name) {
  const std::string path = contentDir + "/ui/menu/" + name + ".json";
  static std::map<std::string, nlohmann::json> cache;
  auto it = cache.find(path);
  if (it == cache.end()) {
    std::string text;
    engine::content::ContentError error;
    nlohmann::json doc;
    // Parsing with exceptions off turns malformed text into a discarded value. That is not an
    // object, so the caller gets nullptr, but only a failed read is logged.
    if (engine::content::ContentFiles::ReadText(path, &text, &error)) doc = nlohmann::json::parse(text, nullptr, false);
    else engine::Log::Error("menu: " + error.ToString());
    // Failures are cached too. A file that could not be read is logged once and stays null for the
    // rest of the process, even if it appears later.
    it = cache.emplace(path, std::move(doc)).first;
  }
  return it->second.is_object() ? &it->second : nullptr;
}

engine::GameObject* MenuPopups::Instantiate(engine::World& world, const std::string& contentDir,
                                            const std::string& name, engine::GameObject* parent) {
  const nlohmann::json* doc = Document(contentDir, name);
  if (!doc) return nullptr;
  return Make(world, *doc, parent);
}

// Without a parent the whole loaded root is returned. With one, the root serves only as a
// temporary holder: its first child is moved out and the rest is destroyed, so further top-level
// nodes in the document are lost.
engine::GameObject* MenuPopups::Make(engine::World& world, const nlohmann::json& document,
                                     engine::GameObject* parent) {
  engine::ui::Canvas* canvas = engine::ui::Canvas::Find(world);
  if (!canvas) {
    engine::Log::Error("menu: no Canvas to make '" + document.value("name", std::string("?")) + "' under");
    return nullptr;
  }
  // The loader keeps the canvas's own resolution: these files name none.
  engine::GameObject* root = engine::ui::ScreenLoader::Load(document, world, *canvas);
  if (!root) return nullptr;
  if (!parent) return root;
  engine::Transform* first = root->transform().childCount() > 0 ? root->transform().GetChild(0) : nullptr;
  // Nothing to hand over, so the empty root is removed rather than left behind on the canvas.
  if (!first) {
    world.DestroyImmediate(*root);
    return nullptr;
  }
  engine::GameObject& node = first->gameObject();
  // The node must leave the root before the root is destroyed on the next line.
  node.transform().SetParent(&parent->transform(), false);
  world.DestroyImmediate(*root);
  return &node;
}

void MenuPopups::SetText(engine::GameObject& root, const std::string& child, const std::string& text) {
  engine::Transform* t = root.transform().Find(child);
  if (!t) return;
  if (auto* label = t->gameObject().GetComponent<engine::ui::Text>()) label->SetText(text);
}

// Does nothing when "Close" is absent or has no Button, so popups without one can be passed as
// well.
void MenuPopups::BindClose(engine::GameObject& popup) {
  engine::Transform* t = popup.transform().Find("Close");
  engine::ui::Button* close = t ? t->gameObject().GetComponent<engine::ui::Button>() : nullptr;
  if (!close) return;
  engine::Handle<engine::GameObject> handle(&popup);
  // Holds a handle because the popup may already be gone by other means, such as the timed removal
  // in ShowLevelUp.
  close->onClick.AddListener([handle] {
    if (engine::GameObject* o = handle.get()) o->world().Destroy(*o);
  });
}

engine::GameObject* MenuPopups::ShowLoadingScreen(engine::World& world, const std::string& contentDir,
                                                  const std::string& loadingText) {
  engine::GameObject* popup = Instantiate(world, contentDir, "loading-screen");
  if (popup) SetText(*popup, "Loading Text", loadingText);
  return popup;
}

// The returned pointer is good only until the popup is closed or its countdown ends. A caller that
// keeps it longer should hold a handle instead.
engine::GameObject* MenuPopups::ShowLevelUp(engine::World& world, const std::string& contentDir,
                                            const std::string& rewardText, const std::string& levelText) {
  engine::GameObject* popup = Instantiate(world, contentDir, "level-up-popup");
  if (!popup) return nullptr;
  SetText(*popup, "Reward Coins Text", rewardText);
  SetText(*popup, "Level Text", levelText);
  BindClose(*popup);
  // Removes itself after its countdown, like every notice.
  world.Destroy(*popup, 4.0f);
  return popup;
}

}  // namespace game
