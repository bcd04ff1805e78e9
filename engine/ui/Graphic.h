#pragma once
// Base of everything the canvas draws: a colour, whether pointers hit it,
// and a tint the selectable widgets set for their hover/press/disabled look.
#include "engine/core/Component.h"
#include "engine/ui/Color.h"
#include "engine/ui/DrawList.h"

namespace engine::ui {

class RectTransform;

// What a graphic needs to draw itself.
struct DrawContext {
  DrawList& list;
  float scale;  // canvas units to screen pixels
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  Color stateTint = Color::White();  // set by Selectable

  Color DrawColor() const { return color * stateTint; }
  RectTransform* rectTransform() const;
  // Appends this graphic's quads for `screenRect` (pixels).
  virtual void Draw(DrawContext& ctx, const UiRect& screenRect) = 0;
};

}  // namespace engine::ui
