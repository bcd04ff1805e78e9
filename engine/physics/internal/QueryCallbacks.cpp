/*
 * Decides which colliders a Bullet ray or overlap query may report. Both callbacks work in two
 * stages: needsCollision refuses whole objects in the broad phase where it can, then
 * addSingleResult maps a hit back to a collider through the object's Proxy and runs the filter on
 * that one. The ray keeps the nearest accepted hit, the overlap gathers a list.
 */
#include "engine/physics/internal/QueryCallbacks.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

namespace engine::physics_internal {

bool QueryFilter::Accepts(const Collider* c) const {
  if (!c) return false;
  if (!(mask & Layers::Bit(c->gameObject().layer()))) return false;
  if (c->isTrigger && triggers == QueryTriggers::Ignore) return false;
  // Walks from the collider up to the root, so the ignored transform and everything below it are
  // refused.
  if (ignoreHierarchy)
    for (const Transform* t = &c->transform(); t; t = t->parent())
      if (t == ignoreHierarchy) return false;
  return true;
}

bool ClosestRayCallback::needsCollision(btBroadphaseProxy* proxy) const {
  Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
  if (!p) return false;
  // The proxy's layer is its colliders' (a body's parts share the body's
  // layer, and a layer change rebuilds the proxy before any query): most
  // proxies a ray meets are refused here without touching their colliders.
  if (!(filter.mask & Layers::Bit(p->layer))) return false;
  if (p->kind == ProxyKind::Body) return true;  // parts are filtered one by one
  return filter.Accepts(p->ColliderAt(0));
}

btScalar ClosestRayCallback::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
  Proxy* p = ProxyOf(r.m_collisionObject);
  if (!p) return m_closestHitFraction;
  int index = 0;
  // Bullet marks a compound's child with shape part -1 and puts the child index in the triangle
  // index; shapes and colliders run in parallel, so that index picks the collider.
  if (p->kind == ProxyKind::Body && r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
    index = r.m_localShapeInfo->m_triangleIndex;
  Collider* c = p->ColliderAt(index);
  // Returning the unchanged fraction leaves the ray at its length, so a collider behind a refused
  // one can still be found.
  if (r.m_hitFraction > m_closestHitFraction || !filter.Accepts(c) || (passThrough && passThrough(*c)))
    return m_closestHitFraction;
  m_closestHitFraction = r.m_hitFraction;
  m_collisionObject = r.m_collisionObject;
  collider = c;
  hitNormal = normalInWorldSpace ? r.m_hitNormalLocal
                                 : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
  hitPoint.setInterpolate3(rayFrom, rayTo, r.m_hitFraction);
  return r.m_hitFraction;
}

bool OverlapCallback::needsCollision(btBroadphaseProxy* proxy) const {
  auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
  if (o == query) return false;
  Proxy* p = ProxyOf(o);
  if (!p) return false;
  if (p->kind == ProxyKind::Body) return true;
  return filter.Accepts(p->ColliderAt(0));
}

btScalar OverlapCallback::addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                          const btCollisionObjectWrapper* w1, int, int index1) {
  if (cp.getDistance() > 0) return 0;
  const bool firstIsQuery = w0->getCollisionObject() == query;
  const btCollisionObjectWrapper* other = firstIsQuery ? w1 : w0;
  Proxy* p = ProxyOf(other->getCollisionObject());
  if (!p) return 0;
  Collider* c = p->ColliderAt(firstIsQuery ? index1 : index0);
  if (!filter.Accepts(c)) return 0;
  // Several contact points can name the same collider, which is listed once.
  for (Collider* f : found)
    if (f == c) return 0;
  found.push_back(c);
  return 0;
}

}  // namespace engine::physics_internal
