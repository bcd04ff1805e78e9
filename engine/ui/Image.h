#pragma once
// A picture from the sprite sheet, or a plain coloured box without one
// (panels). Sprites with a border are 9-sliced; "filled" images show only
// `fillAmount` of their width (bars).
#include <string>

#include "engine/ui/Graphic.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };

  std::string sprite;  // name in the sprite sheet; "" for a plain box
  Type type = Type::Simple;
  float fillAmount = 1;
  bool preserveAspect = false;

  void Draw(DrawContext& ctx, const UiRect& r) override;
};

}  // namespace engine::ui
