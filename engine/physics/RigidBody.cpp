/*
 * Holds a body's settings and requests and relays them to the physics world. While physics_ is
 * set, velocities are read from and written to the world; otherwise they stay in the component's
 * own fields. Setters for mass, centre of mass and the kinematic switch ask for a rebuild, while
 * gravity and rotation freezing are applied to the built body in place. Steady forces and target
 * poses are only stored here, until a physics step takes them and clears them.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

RigidBody::~RigidBody() {
  if (physics_) physics_->Unregister(*this);
}

void RigidBody::OnEnable() {
  if (auto* p = world().Get<PhysicsWorld>()) p->Register(*this);
}

void RigidBody::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void RigidBody::OnLayerChanged() {
  // A collider joins the body's compound only on the body's own layer, so a layer change can alter
  // which colliders belong to it.
  if (physics_) physics_->MarkDirtyWithColliders(*this);
}

void RigidBody::Changed() {
  if (physics_) physics_->MarkDirty(*this);
}

Vec3 RigidBody::velocity() const { return physics_ ? physics_->BodyVelocity(*this) : velocity_; }

void RigidBody::SetVelocity(const Vec3& v) {
  if (isKinematic) return;
  if (physics_) physics_->SetBodyVelocity(*this, v);
  else velocity_ = v;
}

Vec3 RigidBody::angularVelocity() const {
  return physics_ ? physics_->BodyAngularVelocity(*this) : angularVelocity_;
}

void RigidBody::SetAngularVelocity(const Vec3& w) {
  if (isKinematic || freezeRotation) return;
  if (physics_) physics_->SetBodyAngularVelocity(*this, w);
  else angularVelocity_ = w;
}

void RigidBody::AddForce(const Vec3& force, ForceMode mode) {
  if (isKinematic) return;
  // BuildBody has the same floor, so a mass of 0 counts as 1e-4 in both places and the impulse
  // division stays finite.
  const float m = std::max(mass, 1e-4f);
  switch (mode) {
    case ForceMode::Force: pendingForce_ += force; break;
    // Stored as a force: with mass 2, an acceleration of 3 adds 6, which the step divides by the
    // mass again.
    case ForceMode::Acceleration: pendingForce_ += force * m; break;
    case ForceMode::Impulse: SetVelocity(velocity() + force / m); break;
    case ForceMode::VelocityChange: SetVelocity(velocity() + force); break;
  }
}

void RigidBody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (isKinematic || freezeRotation) return;
  // Without a physics world the tensor reads as zero; the floor keeps the impulse case from
  // dividing by it.
  const Vec3 inertia = glm::max(inertiaTensor(), Vec3(1e-6f));
  switch (mode) {
    case ForceMode::Force: pendingTorque_ += torque; break;
    case ForceMode::Acceleration: pendingTorque_ += torque * inertia; break;
    case ForceMode::Impulse: SetAngularVelocity(angularVelocity() + torque / inertia); break;
    case ForceMode::VelocityChange: SetAngularVelocity(angularVelocity() + torque); break;
  }
}

void RigidBody::MovePosition(const Vec3& position) {
  hasMovePosition_ = true;
  movePosition_ = position;
}

void RigidBody::MoveRotation(const Quat& rotation) {
  hasMoveRotation_ = true;
  moveRotation_ = glm::normalize(rotation);
}

void RigidBody::SetKinematic(bool kinematic) {
  if (kinematic == isKinematic) return;
  isKinematic = kinematic;
  Changed();
}

void RigidBody::SetUseGravity(bool on) {
  if (on == useGravity) return;
  useGravity = on;
  if (physics_) physics_->ApplyBodyFlags(*this);
}

void RigidBody::SetMass(float m) {
  if (m == mass) return;
  mass = m;
  Changed();
}

void RigidBody::SetFreezeRotation(bool freeze) {
  if (freeze == freezeRotation) return;
  freezeRotation = freeze;
  if (physics_) physics_->ApplyBodyFlags(*this);
}

void RigidBody::SetCenterOfMass(const Vec3& local) {
  centerOfMass_ = local;
  // Child shapes are placed relative to the centre of mass, so moving it means placing them all
  // again.
  Changed();
}

void RigidBody::ResetInertiaTensorRotation() {
  if (physics_) physics_->ResetBodyInertia(*this);
}

Vec3 RigidBody::inertiaTensor() const { return physics_ ? physics_->BodyInertia(*this) : Vec3(0); }

}  // namespace engine
