#pragma once
// The physics of one world, on Bullet (single precision). Steps on every
// fixed step of the world after the components' OnFixedUpdate, writes the
// moved bodies back to their transforms, then delivers contact and trigger
// notifications (ContactListener) on the main thread.
//
//   auto& physics = world.Emplace<PhysicsWorld>(world);
//   RaycastHit hit;
//   if (physics.Raycast({origin, dir, 200, Layers::Mask({"Default"})}, &hit)) ...
#include <memory>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class RigidBody;
class World;

struct PhysicsSettings {
  Vec3 gravity{0, -9.81f, 0};
  // Solid pairs closer than this count as touching for contact notifications.
  float contactOffset = 0.01f;
};

class PhysicsWorld : public WorldSystem {
 public:
  // Registers the colliders and bodies already active in `world`.
  explicit PhysicsWorld(World& world, PhysicsSettings settings = {});
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  static PhysicsWorld* Of(const World& world);

  void OnFixedStep(World& world, float dt) override;

  // Closest hit along the ray, or false.
  bool Raycast(const RayQuery& ray, RaycastHit* hit);
  bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
               LayerMask mask = Layers::kAll, QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders touching the sphere, ordered by collider id (creation order).
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, LayerMask mask = Layers::kAll,
                                       QueryTriggers triggers = QueryTriggers::Ignore);
  // Colliders whose bounds reach into the sphere's bounding box: a cheap
  // candidate list (no exact shape test), ordered by collider id.
  std::vector<Collider*> CollidersNear(const Vec3& center, float radius, LayerMask mask = Layers::kAll,
                                       QueryTriggers triggers = QueryTriggers::Ignore);

  // Brings the physics world up to date with the transforms as they are now
  // (after teleporting or rewinding objects, before casting rays).
  void SyncTransforms();
  // The same, unless the physics world was already brought up to date in
  // this frame (by a physics step or a sync): for queries that may see the
  // transforms as they were earlier in the frame, such as the many shots of
  // bots, which are not rewound.
  void SyncTransformsOncePerFrame();
  // Brings one collider (and the body it belongs to, if any) or one body up
  // to date with its transforms, leaving every other object as it is: for
  // a few objects moved and put back around a query.
  void SyncTransform(Collider& c);
  void SyncTransform(RigidBody& b);

  const Vec3& gravity() const;
  void SetGravity(const Vec3& g);
  int colliderCount() const;

  // Called by colliders and bodies.
  void Register(Collider& c);
  void Unregister(Collider& c);
  void MarkDirty(Collider& c);
  void Register(RigidBody& b);
  void Unregister(RigidBody& b);
  void MarkDirty(RigidBody& b);
  // The body and every collider below it are sorted again: its layer changed.
  void MarkDirtyWithColliders(RigidBody& b);
  RigidBody* AttachedBody(const Collider& c) const;
  Bounds ColliderBounds(const Collider& c) const;

  // Body state, used by RigidBody.
  Vec3 BodyVelocity(const RigidBody& b) const;
  void SetBodyVelocity(RigidBody& b, const Vec3& v);
  Vec3 BodyAngularVelocity(const RigidBody& b) const;
  void SetBodyAngularVelocity(RigidBody& b, const Vec3& w);
  Vec3 BodyInertia(const RigidBody& b) const;
  void ApplyBodyFlags(RigidBody& b);    // gravity and frozen rotation, in place
  void ResetBodyInertia(RigidBody& b);  // diagonal inertia from the current shape

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
