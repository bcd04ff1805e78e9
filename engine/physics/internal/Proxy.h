#pragma once
// One Bullet collision object and the colliders it stands for: a static or
// transform-following collider of its own, or a rigid body whose compound
// shape holds one child per collider.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {
class Collider;
class RigidBody;
class Transform;
}

namespace engine::physics_internal {

enum class ProxyKind { Static, Follow, Body };

// A Bullet shape with the data it points into and its placement relative to
// the collider's own frame (Bullet centres heightfields on their bounds).
struct OwnedShape {
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
  std::vector<float> floats;
  std::vector<int> ints;
  btTransform offset = btTransform::getIdentity();
  // Heightfields: the grid in floats, for the closed-form ray walk.
  int gridX = 0, gridZ = 0;
  float cellX = 1, cellZ = 1;
  btVector3 gridCorner{0, 0, 0};  // shape-local position of sample (0, 0), with height 0
  // A body's child: the collider's transform, read without loading the collider.
  const Transform* transform = nullptr;
};

struct Proxy {
  ProxyKind kind = ProxyKind::Static;
  bool trigger = false;
  bool moves = false;  // a dynamic body
  bool queriesOnly = false;  // never paired (Collider::queriesOnly)
  int layer = 0;
  std::unique_ptr<btCollisionObject> object;  // a btRigidBody for kind Body
  std::unique_ptr<btDefaultMotionState> motion;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<OwnedShape> shapes;      // parallel to colliders
  std::vector<Collider*> colliders;
  // The transform the per-step push reads, kept here so the walk over the
  // moving proxies reaches it without loading the component: the body's
  // (kind Body) or the collider's (otherwise).
  Transform* transform = nullptr;
  std::vector<btTransform> childLocal;  // body: child placement relative to the centre of mass
  RigidBody* body = nullptr;
  // The object pose last placed in (or read from) Bullet, to notice when
  // game code moved the transform.
  Vec3 lastPosition{0};
  Quat lastRotation{1, 0, 0, 0};
  // The change clock's reading (Transform::ReadChangeClock) when the
  // transforms were last read: a proxy none of whose transforms changed
  // since is skipped without reading them.
  std::uint64_t readAt = 0;
  // Body: its object's world pose as read at `readAt`, and whether a scale
  // other than one sits on the body or above it (then its children's
  // placement relative to it depends on its pose, not only on the chain below).
  Vec3 readPosition{0};
  Quat readRotation{1, 0, 0, 0};
  bool scaled = false;

  Collider* ColliderAt(int index) const {
    if (colliders.empty()) return nullptr;
    if (kind != ProxyKind::Body || index < 0 || index >= static_cast<int>(colliders.size())) return colliders[0];
    return colliders[static_cast<size_t>(index)];
  }
  btRigidBody* rigid() const { return kind == ProxyKind::Body ? static_cast<btRigidBody*>(object.get()) : nullptr; }
};

}  // namespace engine::physics_internal
