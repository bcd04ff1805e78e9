#pragma once
// Marks a hit zone: whose soldier (or vehicle) it belongs to and which part
// it is, which sets the damage multiplier of a hit. When created it tags
// the colliders of its object (kColliderTag) so that rays tell hit zones
// apart without looking up components; it is created together with its
// collider (templates create each object's components at once).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/physics/Collider.h"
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

  static constexpr std::uint8_t kColliderTag = 1;
  void OnCreate() override { engine::Collider::Tag(gameObject(), kColliderTag, true); }
  void OnDestroy() override { engine::Collider::Tag(gameObject(), kColliderTag, false); }
};

}  // namespace game
