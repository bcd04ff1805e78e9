#pragma once
// Base of every collider. A collider belongs to an object; the nearest
// RigidBody among the object and its ancestors moves it (solid box, sphere
// and capsule colliders on the body's layer become parts of the body's
// compound shape). Colliders without a body are static, or, unless
// `isStatic` is set, follow their transform every physics step. Triggers
// never push anything; they report overlaps. A collider marked
// `queriesOnly` is found by rays and overlap queries but never paired with
// other colliders: it stands alone, pushes nothing and reports no contacts
// or overlaps (hit zones that only shots and sight lines look for).
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/ShapeDesc.h"

namespace engine {

class PhysicsWorld;
namespace physics_internal {
struct Proxy;
}

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  // Never moves once placed: skipped by the per-step transform sync (map
  // geometry, trees). Call Refresh() after moving one anyway.
  bool isStatic = false;
  bool queriesOnly = false;
  Vec3 center{0};  // offset of the shape in the object's space
  // Bits the game sets to sort colliders for its own ray filters, read
  // there instead of looking up the components of each collider's object.
  std::uint8_t queryTags = 0;
  // Sets or clears `tag` in the queryTags of every collider of `object`.
  static void Tag(GameObject& object, std::uint8_t tag, bool on);

  std::uint64_t id() const { return id_; }
  virtual ShapeDesc Shape() const = 0;

  // The body this collider moves with, or nullptr.
  RigidBody* attachedRigidbody() const;
  // World bounds as the physics world last placed them.
  Bounds bounds() const;
  // Applies changed fields (size, radius, isTrigger, center) to the physics world.
  void Refresh();

  void OnEnable() override;
  void OnDisable() override;
  void OnLayerChanged() override;

 private:
  friend class PhysicsWorld;
  std::uint64_t id_;
  PhysicsWorld* physics_ = nullptr;
  physics_internal::Proxy* proxy_ = nullptr;
  int childIndex_ = 0;
};

}  // namespace engine
