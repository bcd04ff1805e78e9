#pragma once
// An on/off switch; `graphic` (the check mark) is shown while on.
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {
class GameObject;
}

namespace engine::ui {

class Toggle : public Selectable {
 public:
  GameObject* graphic = nullptr;
  UiEvent<bool> onValueChanged;

  bool isOn() const { return isOn_; }
  // Notifies onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(const PointerEventData&) override;
  void OnSubmit() override;
  void OnStart() override { SetIsOnWithoutNotify(isOn_); }

 private:
  bool isOn_ = false;
};

}  // namespace engine::ui
