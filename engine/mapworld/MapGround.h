#pragma once
// Ground heights from the physics world, for agents to stand on the real
// surface: a short ray down through the mesh point against static geometry.
#include <optional>

#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"

namespace engine {

class PhysicsWorld;

class MapGround {
 public:
  explicit MapGround(PhysicsWorld& physics, LayerMask mask = Layers::Mask({"Default"})) : physics_(&physics), mask_(mask) {}
  std::optional<float> operator()(const Vec3& meshPoint) const;

 private:
  PhysicsWorld* physics_;
  LayerMask mask_;
};

}  // namespace engine
