#pragma once
// Static triangle geometry in the object's space. Never part of a moving
// body: under a RigidBody it still stands where it was placed.
#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  MeshCollider() { isStatic = true; }
  std::shared_ptr<const TriangleMesh> mesh;

  ShapeDesc Shape() const override {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Mesh;
    d.mesh = mesh;
    return d;
  }
};

}  // namespace engine
