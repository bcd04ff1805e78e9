/*
 * Turns anchors, pivot, offset and size change into a rectangle in the parent's coordinates. Field
 * edits reach rect() only at the next Resolve, which also remembers the parent for
 * SetSizeWithCurrentAnchors.
 */
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

void RectTransform::Resolve(const UiRect& p) {
  parent_ = p;
  const Vec2 amin{p.x + anchorMin.x * p.width, p.y + anchorMin.y * p.height};
  const Vec2 amax{p.x + anchorMax.x * p.width, p.y + anchorMax.y * p.height};
  const Vec2 size = amax - amin + sizeDelta;
  // Parent 1920x1080 at 0,0, centre anchors and pivot, size 300x64, offset (0, 40): pivot (960,
  // 580), corner (810, 548).
  const Vec2 reference = amin + (amax - amin) * pivot;
  const Vec2 pivotPos = reference + anchoredPosition;
  rect_ = {pivotPos.x - pivot.x * size.x, pivotPos.y - pivot.y * size.y, size.x, size.y};
}

void RectTransform::SetSizeWithCurrentAnchors(bool vertical, float size) {
  const float span = vertical ? (anchorMax.y - anchorMin.y) * parent_.height
                              : (anchorMax.x - anchorMin.x) * parent_.width;
  (vertical ? sizeDelta.y : sizeDelta.x) = size - span;
  Resolve(parent_);
}

}  // namespace engine::ui
