#pragma once
// Marks a hit zone: whose soldier (or vehicle) it belongs to and which part
// it is, which sets the damage multiplier of a hit.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/world/types/BodyPart.h"

namespace game {

class SoldierAnimator;
class TankController;

class BodyPartCollider : public engine::Component {
 public:
  using BodyPart = game::BodyPart;

  engine::Handle<SoldierAnimator> animator;
  engine::Handle<TankController> tank;
  std::int32_t bodyPart = ToInt(BodyPart::Body);
};

}  // namespace game
