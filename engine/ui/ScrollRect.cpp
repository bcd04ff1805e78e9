/*
 * Scrolls by changing only content->anchoredPosition.y, which runs from 0 (top shown) to
 * scrollRange() (bottom shown). Drag and wheel move it and clamp at once; OnLateUpdate clamps
 * again because content or viewport may have been resized meanwhile.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void ScrollRect::OnCreate() {
  if (RectTransform* v = View()) v->clipChildren = true;
}

RectTransform* ScrollRect::View() const {
  return viewport ? viewport : gameObject().GetComponent<RectTransform>();
}

float ScrollRect::scrollRange() const {
  RectTransform* v = View();
  if (!content || !v) return 0;
  return std::max(0.f, content->rect().height - v->rect().height);
}

// Content 1000 high in a viewport of 400 has range 600, so y = 150 gives 0.75. Content that fits
// reports 1.
float ScrollRect::verticalNormalizedPosition() const {
  const float range = scrollRange();
  return range <= 0 || !content ? 1.f : 1.f - std::clamp(content->anchoredPosition.y / range, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  if (!content) return;
  content->anchoredPosition.y = (1.f - std::clamp(v, 0.f, 1.f)) * scrollRange();
}

void ScrollRect::Clamp() {
  if (content) content->anchoredPosition.y = std::clamp(content->anchoredPosition.y, 0.f, scrollRange());
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!content) return;
  Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  const float scale = canvas ? canvas->scaleFactor() : 1.f;
  // Drag is divided by the canvas scale so the content keeps pace with the pointer.
  content->anchoredPosition.y += e.delta.y / scale;
  Clamp();
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  if (!content) return;
  content->anchoredPosition.y -= e.scroll.y * scrollSensitivity;
  Clamp();
}

void ScrollRect::OnLateUpdate() { Clamp(); }

}  // namespace engine::ui
