#pragma once
// A capsule (soldiers, tree trunks).
#include "engine/physics/Collider.h"

namespace engine {

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;    // total, caps included
  int direction = 1;   // axis: 0 x, 1 y, 2 z

  ShapeDesc Shape() const override {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
  }
};

}  // namespace engine
