#pragma once
// The Bullet side of a PhysicsWorld: the dynamics world, the proxies that
// stand for colliders and bodies, their (re)building when components come
// and go, and the transform sync before and after each step.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/internal/ContactTracker.h"
#include "engine/physics/internal/PairFilter.h"
#include "engine/physics/internal/Proxy.h"
#include "engine/physics/internal/RayTraversal.h"
#include "engine/physics/internal/StepWorld.h"

namespace engine {

struct PhysicsWorld::Impl {
  using Proxy = physics_internal::Proxy;
  using OwnedShape = physics_internal::OwnedShape;

  Impl(World& w, PhysicsSettings s);
  ~Impl();

  World& world;
  PhysicsSettings settings;
  std::uint64_t syncedFrame = ~std::uint64_t{0};  // the frame of the last push of transforms
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  // Colliders for queries only (Collider::queriesOnly) live in a broad phase
  // of their own that never looks for pairs: moving them costs a tree
  // update, not a search for overlaps. Rays and overlap queries walk both.
  btDbvtBroadphase queryBroadphase;
  // The fixed tree's size when it was last rebuilt top-down: sleeping static
  // geometry enters it one leaf at a time, which grows a tree that every
  // ray walks deeper than it needs to.
  int fixedLeavesBuilt = 0;
  void RebuildFixedTree();
  std::vector<physics_internal::RayNode> rayStack;  // scratch for ray walks
  btSequentialImpulseConstraintSolver solver;
  physics_internal::StepWorld dyn;
  physics_internal::PairFilter filter;
  physics_internal::ContactTracker contacts;

  std::unordered_set<Collider*> colliders;
  std::unordered_set<RigidBody*> bodies;
  std::vector<std::unique_ptr<Proxy>> proxies;  // in creation order
  std::vector<Proxy*> moving;                   // the ones that are not static, in creation order
  // Colliders for queries only that follow their transforms: only queries
  // read them, so they are brought up to date by the first query after a
  // push that can see them (PushLazy), not by every step.
  std::vector<Proxy*> lazy;  // in creation order
  bool lazyStale = false;    // a push happened since they were last brought up to date
  // The layers that hold colliders for queries only, solid and trigger:
  // a query that can accept none of them skips their broad phase.
  LayerMask queryLayers = 0;
  LayerMask queryTriggerLayers = 0;
  std::vector<Collider*> dirtyColliders;
  // The trigger and query flags each built collider was built with, in
  // proxy order, for CheckChanges to compare without walking the proxies;
  // made again after any proxy is built or removed.
  struct BuiltFlags {
    Collider* collider;
    bool trigger, queriesOnly;
  };
  std::vector<BuiltFlags> builtFlags;
  bool builtFlagsStale = true;
  std::vector<RigidBody*> dirtyBodies;

  // The nearest registered body among the collider's object and its ancestors.
  RigidBody* NearestBody(const Collider& c) const;
  static bool JoinsCompound(const Collider& c, const RigidBody* b);
  void RemoveProxy(Proxy* p);
  // Puts a standalone proxy's object into its broad phase, takes it out, or
  // updates its bounds there.
  void AddObject(Proxy& p);
  void RemoveObject(Proxy& p);
  void UpdateBounds(Proxy& p);

  // Takes a collider out of whatever proxy holds it.
  void Detach(Collider& c);
  // A compound child's placement relative to the body's centre of mass, from
  // the body's world pose.
  btTransform ChildLocal(const RigidBody& b, const Vec3& bodyPosition, const Quat& bodyRotation, const Collider& c,
                         const OwnedShape& s) const;
  void BuildStandalone(Collider& c);
  void BuildBody(RigidBody& b);
  void ApplyFlags(Proxy& p);
  void Resolve();
  void ResolveDirty();

  // Notices colliders whose trigger or query flag changed since they were
  // built. Layer changes are reported as they happen (OnLayerChanged).
  void CheckChanges();
  void Teleport(Proxy& p, const btTransform& t);

  // Moves Bullet's objects to where their transforms are. `stepping`: before
  // a step, so kinematic targets sweep and forces apply. Proxies whose
  // transforms did not change since they were last read are skipped;
  // `reading` is the change clock's reading taken before this push.
  void Push(bool stepping);
  void PushProxy(Proxy& p, bool stepping, std::uint64_t reading);
  // Whether a query with this mask and trigger setting can accept a
  // collider for queries only.
  bool SeesQueriesOnly(LayerMask mask, QueryTriggers triggers) const {
    return (mask & queryLayers) || (triggers == QueryTriggers::Collide && (mask & queryTriggerLayers));
  }
  // Brings the colliders for queries only up to date if a push happened
  // since they last were.
  void PushLazy();

  // Writes the poses Bullet computed back to the transforms.
  void Pull();
  void Gather();
  Bounds BoundsOf(const Collider& c);
};

}  // namespace engine
