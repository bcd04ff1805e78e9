#pragma once
// A touch fire button: held between the pointer going down on it and going
// up. Going down is also the fire tap (onPress), so a semi-automatic gun
// fires the moment the finger lands.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

namespace game {

class MobileShootButton : public engine::Component, public engine::ui::PointerHandler {
 public:
  bool buttonDown = false;
  engine::ui::UiEvent<> onPress;

  bool GetButtonIsDown() const { return buttonDown; }
  void OnPointerDown(const engine::ui::PointerEventData&) override {
    buttonDown = true;
    onPress.Invoke();
  }
  void OnPointerUp(const engine::ui::PointerEventData&) override { buttonDown = false; }
  void OnDisable() override { buttonDown = false; }
};

}  // namespace game
