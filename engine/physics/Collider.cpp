/*
 * Ties a collider component to its physics world: enabling registers it, disabling or destruction
 * takes it out, and changes in between only queue it for a later update. While it is registered
 * nowhere, the lookups return null or zero bounds and Refresh does nothing.
 */
#include "engine/physics/Collider.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
std::atomic<std::uint64_t> nextColliderId{1};
}

Collider::Collider() : id_(nextColliderId++) {}

Collider::~Collider() {
  // Unregister clears physics_, so a collider that was already disabled skips this.
  if (physics_) physics_->Unregister(*this);
}

void Collider::Tag(GameObject& object, std::uint8_t tag, bool on) {
  for (Collider* c : object.GetComponents<Collider>())
    c->queryTags = static_cast<std::uint8_t>(on ? c->queryTags | tag : c->queryTags & ~tag);
}

RigidBody* Collider::attachedRigidbody() const {
  return physics_ ? physics_->AttachedBody(*this) : nullptr;
}

Bounds Collider::bounds() const {
  return physics_ ? physics_->ColliderBounds(*this) : Bounds{};
}

void Collider::Refresh() {
  if (physics_) physics_->MarkDirty(*this);
}

void Collider::OnEnable() {
  if (auto* p = world().Get<PhysicsWorld>()) p->Register(*this);
}

void Collider::OnDisable() {
  if (physics_) physics_->Unregister(*this);
}

void Collider::OnLayerChanged() {
  if (physics_) physics_->MarkDirty(*this);
}

}  // namespace engine
