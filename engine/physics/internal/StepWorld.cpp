#include "engine/physics/internal/StepWorld.h"

#include "engine/core/Prefetch.h"

namespace engine::physics_internal {

namespace {

// Reaches the object's fields that have no reference getter, to fetch them.
struct ObjectFields : btCollisionObject {
  static void Prefetch(const btCollisionObject* o) {
    PrefetchBytes(&o->getWorldTransform(), sizeof(btTransform));
    __builtin_prefetch(&(o->*(&ObjectFields::m_broadphaseHandle)));
    __builtin_prefetch(&(o->*(&ObjectFields::m_activationState1)));
  }
};

// What saving a kinematic body's state reads and writes.
void PrefetchKinematic(const btRigidBody* b) {
  PrefetchBytes(&b->getWorldTransform(), sizeof(btTransform));
  PrefetchBytes(&b->getInterpolationWorldTransform(), sizeof(btTransform));
  __builtin_prefetch(&b->getInterpolationLinearVelocity());
  __builtin_prefetch(&b->getLinearVelocity());
  __builtin_prefetch(&b->getAngularVelocity());
}

}  // namespace

void StepWorld::saveKinematicState(btScalar timeStep) {
  const size_t n = kinematic.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 4 < n) PrefetchKinematic(kinematic[i + 4]);
    btRigidBody* body = kinematic[i];
    if (body->getActivationState() != ISLAND_SLEEPING) body->saveKinematicState(timeStep);
  }
}

void StepWorld::updateAabbs() {
  // Three stages ahead of the object being updated: the object's own lines,
  // then the shape and broad-phase handle they point to, then the handle's
  // tree leaf.
  const int n = m_collisionObjects.size();
  for (int i = 0; i < n; ++i) {
    if (i + 8 < n) ObjectFields::Prefetch(m_collisionObjects[i + 8]);
    if (i + 4 < n) {
      const btCollisionObject* o = m_collisionObjects[i + 4];
      if (m_forceUpdateAllAabbs || o->isActive()) {
        PrefetchBytes(o->getCollisionShape(), 64);
        PrefetchBytes(o->getBroadphaseHandle(), 64);
      }
    }
    if (i + 2 < n) {
      const btCollisionObject* o = m_collisionObjects[i + 2];
      if ((m_forceUpdateAllAabbs || o->isActive()) && o->getBroadphaseHandle())
        __builtin_prefetch(static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf);
    }
    btCollisionObject* o = m_collisionObjects[i];
    if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
  }
}

}  // namespace engine::physics_internal
