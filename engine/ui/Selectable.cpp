/*
 * Keeps hover, press and interactable flags from pointer events and turns them into one tint.
 * Handlers update it immediately, and OnLateUpdate repeats that, which is how SetInteractable, a
 * mere flag change, becomes visible.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

bool Selectable::IsInteractable() const { return interactable_ && isActiveAndEnabled(); }

void Selectable::OnPointerDown(const PointerEventData&) {
  pressed_ = IsInteractable();
  UpdateTint();
}

void Selectable::OnPointerUp(const PointerEventData&) {
  pressed_ = false;
  UpdateTint();
}

void Selectable::OnPointerEnter(const PointerEventData&) {
  hovered_ = true;
  UpdateTint();
}

void Selectable::OnPointerExit(const PointerEventData&) {
  hovered_ = false;
  UpdateTint();
}

void Selectable::OnLateUpdate() { UpdateTint(); }

void Selectable::OnDisable() {
  // Clears both flags so the widget does not come back highlighted or pressed.
  hovered_ = pressed_ = false;
  UpdateTint();
}

void Selectable::UpdateTint() {
  Graphic* g = targetGraphic ? targetGraphic : gameObject().GetComponent<Graphic>();
  if (!g) return;
  // Order is priority: disabled beats pressed, pressed beats hovered.
  if (!interactable_) g->stateTint = disabledColor;
  else if (pressed_) g->stateTint = pressedColor;
  else if (hovered_) g->stateTint = highlightedColor;
  else g->stateTint = normalColor;
}

}  // namespace engine::ui
