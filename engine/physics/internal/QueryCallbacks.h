#pragma once
// Bullet result callbacks that apply our filters (layer mask, triggers,
// ignored hierarchy) per collider, so each part of a compound body is
// filtered on its own.
#include <btBulletDynamicsCommon.h>

#include <vector>

#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/internal/Proxy.h"

namespace engine::physics_internal {

struct QueryFilter {
  LayerMask mask = Layers::kAll;
  QueryTriggers triggers = QueryTriggers::Ignore;
  const Transform* ignoreHierarchy = nullptr;
  bool Accepts(const Collider* c) const;
};

inline Proxy* ProxyOf(const btCollisionObject* o) { return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr; }

struct ClosestRayCallback : btCollisionWorld::RayResultCallback {
  ClosestRayCallback(const QueryFilter& f, const btVector3& from, const btVector3& to)
      : filter(f), rayFrom(from), rayTo(to) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;

  QueryFilter filter;
  bool (*passThrough)(const Collider&) = nullptr;  // hits it accepts are ignored
  btVector3 rayFrom, rayTo;
  btVector3 hitPoint{0, 0, 0}, hitNormal{0, 1, 0};
  Collider* collider = nullptr;
};

struct OverlapCallback : btCollisionWorld::ContactResultCallback {
  OverlapCallback(const QueryFilter& f, const btCollisionObject* q) : filter(f), query(q) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int part0, int index0,
                           const btCollisionObjectWrapper* w1, int part1, int index1) override;

  QueryFilter filter;
  const btCollisionObject* query;
  std::vector<Collider*> found;
};

}  // namespace engine::physics_internal
