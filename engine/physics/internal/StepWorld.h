#pragma once
// The dynamics world with the two per-step walks over every collision
// object done with fewer cache misses: the kinematic bodies' velocities are
// taken from a list of those bodies instead of from every object (most are
// static map geometry), and the bounds walk fetches objects a few ahead.
// Both do exactly what the base class does, in the same order.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine::physics_internal {

class StepWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

  // Every kinematic rigid body in the world, in any order: their
  // velocities are independent of one another. Kept by the owner.
  std::vector<btRigidBody*> kinematic;

  void updateAabbs() override;

 protected:
  void saveKinematicState(btScalar timeStep) override;
};

}  // namespace engine::physics_internal
