#pragma once
// A texture made elsewhere (a camera's render texture: the minimap), shown
// through a uv rectangle.
#include "engine/ui/Graphic.h"

namespace engine::ui {

class RawImage : public Graphic {
 public:
  unsigned texture = 0;  // GL texture name; 0 draws nothing
  UiRect uvRect{0, 0, 1, 1};
  // Set when the texture's first row is its bottom (GL render targets).
  bool flipVertically = true;

  void Draw(DrawContext& ctx, const UiRect& r) override;
};

}  // namespace engine::ui
