#pragma once
// A body moved by the physics world: dynamic (mass, gravity, forces) or
// kinematic (moved by MovePosition/MoveRotation or its transform, pushing
// dynamic bodies out of the way). Its shape is the compound of the solid
// colliders on its object and on descendants of the same layer that have
// no nearer body.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld;
namespace physics_internal {
struct Proxy;
}

class RigidBody : public Component {
 public:
  // Author fields; change them before the body is enabled, or through the
  // setters below at run time.
  float mass = 1;
  float drag = 0;         // linear damping, 0..1 per second
  float angularDrag = 0.05f;
  bool useGravity = true;
  bool isKinematic = false;
  bool freezeRotation = false;
  float friction = 0.6f;
  float bounciness = 0;

  ~RigidBody() override;

  Vec3 velocity() const;
  void SetVelocity(const Vec3& v);
  Vec3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vec3& w);

  // Force and Acceleration act during the next physics step only;
  // Impulse and VelocityChange change the velocity at once.
  void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

  // The body reaches this pose at the next physics step. A kinematic body
  // sweeps there (pushing what is in the way); a dynamic one is placed there.
  void MovePosition(const Vec3& position);
  void MoveRotation(const Quat& rotation);

  void SetKinematic(bool kinematic);
  void SetUseGravity(bool on);
  void SetMass(float m);
  void SetFreezeRotation(bool freeze);

  // Centre of mass in the object's space (default: the object's origin).
  const Vec3& centerOfMass() const { return centerOfMass_; }
  void SetCenterOfMass(const Vec3& local);
  // Recomputes the inertia tensor from the current shape with its principal
  // axes on the object's axes (identity rotation).
  void ResetInertiaTensorRotation();
  void ResetInertiaTensor() { ResetInertiaTensorRotation(); }
  Vec3 inertiaTensor() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;

 private:
  friend class PhysicsWorld;
  void Changed();  // rebuild at the next step or query

  PhysicsWorld* physics_ = nullptr;
  physics_internal::Proxy* proxy_ = nullptr;
  Vec3 centerOfMass_{0};
  // Kept while the body is not in a physics world (or not built yet).
  Vec3 velocity_{0};
  Vec3 angularVelocity_{0};
  Vec3 pendingForce_{0};
  Vec3 pendingTorque_{0};
  bool hasMovePosition_ = false;
  bool hasMoveRotation_ = false;
  Vec3 movePosition_{0};
  Quat moveRotation_{1, 0, 0, 0};
};

}  // namespace engine
