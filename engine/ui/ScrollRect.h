#pragma once
// A scroll view: `content` (anchored to the viewport's top, its height set by
// code) moves up and down under the viewport, by dragging or the wheel, and
// is cut off at the viewport's edges.
#include "engine/core/Component.h"
#include "engine/ui/PointerHandler.h"

namespace engine::ui {

class RectTransform;

class ScrollRect : public Component, public PointerHandler {
 public:
  RectTransform* content = nullptr;
  RectTransform* viewport = nullptr;  // this object's rectangle when unset
  float scrollSensitivity = 40;       // interface units per wheel step

  // 1 shows the top of the content, 0 its bottom.
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float v);
  // How far the content can move (content height minus viewport height, at least 0).
  float scrollRange() const;

  bool WantsDrag() const override { return true; }
  void OnDrag(const PointerEventData& e) override;
  bool WantsScroll() const override { return true; }
  void OnScroll(const PointerEventData& e) override;
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  RectTransform* View() const;
  void Clamp();
};

}  // namespace engine::ui
