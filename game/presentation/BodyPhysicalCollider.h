#pragma once
// Holds the soldier's capsule, the collider that stands on the ground and
// is switched off while the soldier sits in a vehicle. When created it tags
// the colliders of its object (kColliderTag), which rays pass through; it
// is created together with its collider.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"

namespace game {

class BodyPhysicalCollider : public engine::Component {
 public:
  static constexpr std::uint8_t kColliderTag = 2;
  void OnCreate() override { engine::Collider::Tag(gameObject(), kColliderTag, true); }
  void OnDestroy() override { engine::Collider::Tag(gameObject(), kColliderTag, false); }
  void OnStart() override { col = gameObject().GetComponent<engine::CapsuleCollider>(); }
  engine::CapsuleCollider* GetCollider() const { return col; }

  engine::CapsuleCollider* col = nullptr;
};

}  // namespace game
