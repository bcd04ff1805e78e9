#pragma once
// Implemented by components that want contact and trigger notifications for
// the colliders of their object (and, on a rigid body's object, for every
// collider that moves with the body). The physics world calls these on the
// main thread after each physics step: Enter once when a pair starts
// touching, Stay on every later step while it touches, Exit once when it
// stops (or when the other collider is disabled or destroyed).
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class ContactListener {
 public:
  virtual ~ContactListener() = default;
  virtual void OnContactEnter(const Contact&) {}
  virtual void OnContactStay(const Contact&) {}
  virtual void OnContactExit(const Contact&) {}
  virtual void OnTriggerEnter(const Contact&) {}
  virtual void OnTriggerStay(const Contact&) {}
  virtual void OnTriggerExit(const Contact&) {}
};

}  // namespace engine
