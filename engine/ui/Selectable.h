#pragma once
// Base of the widgets a player operates: it can be made to stop responding
// (`interactable`), and tints its graphic for hover, press and disabled.
#include "engine/core/Component.h"
#include "engine/ui/Color.h"
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

class Graphic;

class Selectable : public Component, public PointerHandler {
 public:
  Graphic* targetGraphic = nullptr;  // the graphic on this object when unset
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.92f, 0.92f, 0.92f, 1};
  Color pressedColor{0.75f, 0.75f, 0.75f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

  bool interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Responds now: interactable, enabled and its object active.
  bool IsInteractable() const;
  bool hovered() const { return hovered_; }
  bool pressed() const { return pressed_; }

  // Keyboard or gamepad "submit" while this widget is selected.
  virtual void OnSubmit() {}

  void OnPointerDown(const PointerEventData&) override;
  void OnPointerUp(const PointerEventData&) override;
  void OnPointerEnter(const PointerEventData&) override;
  void OnPointerExit(const PointerEventData&) override;
  void OnLateUpdate() override;
  void OnDisable() override;

  // Applies the state's tint to the graphic (also done every frame).
  void UpdateTint();

 private:
  bool interactable_ = true;
  bool hovered_ = false;
  bool pressed_ = false;
};

}  // namespace engine::ui
