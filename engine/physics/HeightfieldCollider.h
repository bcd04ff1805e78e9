#pragma once
// Terrain: a grid of heights whose sample (0, 0) sits at the object's
// position. Always static.
#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

class HeightfieldCollider : public Collider {
 public:
  HeightfieldCollider() { isStatic = true; }
  std::shared_ptr<const HeightGrid> grid;

  ShapeDesc Shape() const override {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Heightfield;
    d.grid = grid;
    return d;
  }
};

}  // namespace engine
