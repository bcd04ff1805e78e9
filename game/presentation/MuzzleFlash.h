#pragma once
// A muzzle flash the view draws while its object is active: the front and
// side pictures picked for this frame. SoldierAnimator puts one on a gun's
// muzzle object and shows the object for 0.05 s per shot.
#include <string>

#include "engine/core/Component.h"

namespace game {

class MuzzleFlash : public engine::Component {
 public:
  std::string sprite;      // one of the gun's muzzleSprites
  std::string sideSprite;  // one of its sizeMuzzleSprites
  int shots = 0;           // flashes shown so far
};

}  // namespace game
