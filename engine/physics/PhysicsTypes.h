#pragma once
// Plain records exchanged with the physics world: ray hits, contacts, force
// modes and query options.
#include <cstdint>

#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"

namespace engine {

class Collider;
class GameObject;
class RigidBody;
class Transform;

enum class ForceMode {
  Force,           // newtons, applied over the coming physics step
  Acceleration,    // metres per second squared over the coming step, mass ignored
  Impulse,         // newton seconds, at once
  VelocityChange,  // metres per second, at once, mass ignored
};

enum class QueryTriggers { Ignore, Collide };

// Which colliders a ray looks at. Those for queries only stand in a
// broad-phase tree of their own, so a ray that leaves either set out does
// not walk its tree.
enum class QueryColliders { All, NotQueriesOnly, QueriesOnly };

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};
  float distance = 0;
  Collider* collider = nullptr;
  GameObject* object = nullptr;  // the collider's object
  RigidBody* rigidbody = nullptr;  // the body the collider moves with, if any
};

// A ray with its filters. Colliders on objects inside `ignoreHierarchy`
// (the transform and its descendants) are passed through, so a soldier can
// look out of its own hit zones.
struct RayQuery {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};
  float maxDistance = 1e5f;
  LayerMask mask = Layers::kAll;
  QueryTriggers triggers = QueryTriggers::Ignore;
  const Transform* ignoreHierarchy = nullptr;
  // Colliders this returns true for are passed through: the ray goes on to
  // whatever lies behind them (a soldier's capsule in front of its hit zones).
  bool (*passThrough)(const Collider&) = nullptr;
  // Colliders for queries only follow their transforms lazily: the first
  // query after a physics step or sync that can see them brings them up to
  // date. False: the caller brought the ones it may meet up to date itself
  // (a shot that synced the soldiers near it), the others stay where the
  // physics world last placed them.
  bool syncQueriesOnly = true;
  QueryColliders colliders = QueryColliders::All;
  // Hits farther along the ray than this are not looked for; one exactly
  // this far still counts. A second ray along the same line over the other
  // set of colliders passes the distance of the first one's hit, so that
  // the nearer of the two hits is the hit of one ray over all colliders.
  float within = 1e30f;
};

// One touching pair, as seen from one side. `otherCollider` is null on an
// exit caused by the other collider being destroyed.
struct Contact {
  Collider* collider = nullptr;       // this side's collider
  Collider* otherCollider = nullptr;
  GameObject* otherObject = nullptr;
  RigidBody* otherBody = nullptr;
  Vec3 point{0};
  Vec3 normal{0};  // unit, pointing from the other collider toward this one
  Vec3 relativeVelocity{0};  // this side's velocity minus the other's
  bool isTrigger = false;
};

// World-space axis-aligned bounds.
struct Bounds {
  Vec3 min{0};
  Vec3 max{0};
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 size() const { return max - min; }
};

}  // namespace engine
