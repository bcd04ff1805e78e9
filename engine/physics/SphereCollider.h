#pragma once
// A sphere; the largest axis of the object's scale scales its radius.
#include "engine/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;

  ShapeDesc Shape() const override {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius;
    return d;
  }
};

}  // namespace engine
