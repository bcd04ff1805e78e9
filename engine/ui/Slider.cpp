/*
 * Maps pointer position to a value and the value to anchors. Every change passes through Clean and
 * then UpdateVisuals; SetValue adds the notification.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

float Slider::Clean(float v) const {
  // Sorted because std::clamp needs low before high, so a slider may run backwards.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero.
  return maxValue == minValue ? 0.f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clean(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float old = value_;
  SetValueWithoutNotify(v);
  // Compares cleaned values, so dragging within one whole-number step stays silent.
  if (value_ != old) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
  const float t = std::clamp(normalizedValue(), 0.f, 1.f);
  if (fillRect) fillRect->anchorMax.x = t;
  if (handleRect) handleRect->anchorMin.x = handleRect->anchorMax.x = t;
}

void Slider::SetFromPointer(Vec2 screen) {
  auto* rt = gameObject().GetComponent<RectTransform>();
  Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  if (!rt || !canvas || !IsInteractable()) return;
  const UiRect r = rt->rect().Scaled(canvas->scaleFactor());
  if (r.width <= 0) return;
  // Limits 0 to 10, left edge 100, width 200: pointer x 150 gives 2.5, stored as 3 with
  // wholeNumbers.
  SetValue(minValue + (maxValue - minValue) * std::clamp((screen.x - r.x) / r.width, 0.f, 1.f));
}

void Slider::OnPointerDown(const PointerEventData& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e.position); }

}  // namespace engine::ui
