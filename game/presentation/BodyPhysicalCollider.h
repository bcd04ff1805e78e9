#pragma once
// Holds the soldier's capsule, the collider that stands on the ground and
// is switched off while the soldier sits in a vehicle.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/physics/CapsuleCollider.h"

namespace game {

class BodyPhysicalCollider : public engine::Component {
 public:
  void OnStart() override { col = gameObject().GetComponent<engine::CapsuleCollider>(); }
  engine::CapsuleCollider* GetCollider() const { return col; }

  engine::CapsuleCollider* col = nullptr;
};

}  // namespace game
