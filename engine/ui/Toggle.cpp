/*
 * Keeps a switch's state and its mark object in step; clicks and submits share one path, and
 * listeners run after the state is set.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  if (graphic) graphic->SetActive(on);
}

void Toggle::SetIsOn(bool on) {
  const bool changed = on != isOn_;
  SetIsOnWithoutNotify(on);
  if (changed) onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) { OnSubmit(); }

void Toggle::OnSubmit() {
  if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace engine::ui
