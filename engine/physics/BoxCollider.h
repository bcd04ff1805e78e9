#pragma once
// A solid or trigger box.
#include "engine/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec3 size{1};  // full extents along the object's axes

  ShapeDesc Shape() const override {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size;
    return d;
  }
};

}  // namespace engine
