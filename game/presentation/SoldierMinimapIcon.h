#pragma once
// The soldier's own minimap icon, as the HUD's minimap draws it: the picture,
// its colour and whether it shows. Its object's transform gives the icon's
// place above the soldier and its scale. Set every frame by SoldierAnimator.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace game {

class SoldierMinimapIcon : public engine::Component {
 public:
  std::string sprite;
  engine::Vec4 colour{1, 1, 1, 1};
  bool shown = true;
};

}  // namespace game
