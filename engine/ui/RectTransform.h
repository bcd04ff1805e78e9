#pragma once
// Where an interface object sits inside its parent: anchors (fractions of
// the parent's rectangle), a pivot, an offset and a size change, as content
// authors and the safe-area fitter set them. The canvas computes `rect`
// (interface units, y up) for every object each layout pass.
#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition{0, 0};  // pivot's offset from the anchors' reference point
  Vec2 sizeDelta{100, 100};     // size beyond the anchors' span
  // Children outside this rectangle are cut off (scroll views).
  bool clipChildren = false;

  // Fills the parent.
  void Stretch();
  // Computes `rect` from the parent's rectangle.
  void Resolve(const UiRect& parent);
  const UiRect& rect() const { return rect_; }
  // Size of the rectangle once resolved.
  Vec2 size() const { return {rect_.width, rect_.height}; }

  void SetSizeWithCurrentAnchors(bool vertical, float size);

 private:
  UiRect rect_;
  UiRect parent_;
};

}  // namespace engine::ui
