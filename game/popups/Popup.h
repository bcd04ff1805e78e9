#pragma once
// The base of the menu's popups: every button inside also plays the
// interface click; unless `dontDestroy` is set the popup removes itself once
// `countdown` seconds of frame time have passed; DismissPopup removes it now.
// A descendant button named "Close" dismisses it. Add the component to the
// popup's root after the popup's widgets exist.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace game {

class Popup : public engine::Component {
 public:
  float countdown = 10;
  bool dontDestroy = true;

  void OnCreate() override;
  void OnUpdate() override;
  void DismissPopup();

 protected:
  // The named descendant's component, or nullptr.
  template <class T>
  T* Child(const std::string& path) const {
    engine::Transform* t = gameObject().transform().Find(path);
    return t ? t->gameObject().template GetComponent<T>() : nullptr;
  }
  engine::ui::Button* ChildButton(const std::string& path) const;
  engine::ui::Text* ChildText(const std::string& path) const;

 private:
  bool dismissed_ = false;
};

}  // namespace game
