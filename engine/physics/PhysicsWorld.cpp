/*
 * Keeps a Bullet simulation in step with the engine's colliders and bodies and answers ray and
 * overlap queries against it. Registering or changing a component only puts it in a queue; the
 * step and the queries call Resolve first to work that queue off. Colliders for queries only live
 * in a second broad phase outside the dynamics world, which is why queries search in two places
 * and may call PushLazy before the second. Components hold a plain pointer back to this world,
 * cleared on unregistering and when the world is destroyed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/PhysicsWorldImpl.h"
#include "engine/physics/internal/QueryCallbacks.h"
#include "engine/physics/internal/RayShapes.h"
#include "engine/physics/internal/RayTraversal.h"

namespace engine {

using namespace physics_internal;

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Walks the broad phase along a ray and tests each object met, with the
// closed-form tests for simple shapes.
struct RayWalker : btBroadphaseRayCallback {
  // Precomputes what the tree walk's box tests need: inverse direction, signs and length. A zero
  // component gets BT_LARGE_FLOAT instead of a division by zero; direction (0, 0, -1) gives signs
  // 0, 0, 1.
  RayWalker(const btVector3& f, const btVector3& t, ClosestRayCallback& c) : from(f), to(t), cb(c) {
    const btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? BT_LARGE_FLOAT : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (cb.m_closestHitFraction == 0) return false;
    auto* obj = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) RayTestObject(from, to, obj, cb);
    return true;
  }
  btVector3 from, to;
  ClosestRayCallback& cb;
};

}  // namespace

PhysicsWorld::PhysicsWorld(World& world, PhysicsSettings settings)
    : impl_(std::make_unique<Impl>(world, settings)) {
  // Bodies go first: their registration queues only colliders already in the set, which is still
  // empty, so each collider is queued once, by the second loop.
  for (RigidBody* b : world.FindComponents<RigidBody>())
    if (b->isActiveAndEnabled()) Register(*b);
  for (Collider* c : world.FindComponents<Collider>())
    if (c->isActiveAndEnabled()) Register(*c);
}

PhysicsWorld::~PhysicsWorld() {
  // Components can outlive this world; with the pointers cleared, a collider's destructor does not
  // call into freed memory.
  for (Collider* c : impl_->colliders) {
    c->physics_ = nullptr;
    c->proxy_ = nullptr;
  }
  for (RigidBody* b : impl_->bodies) {
    b->physics_ = nullptr;
    b->proxy_ = nullptr;
  }
}

PhysicsWorld* PhysicsWorld::Of(const World& world) { return world.Get<PhysicsWorld>(); }

void PhysicsWorld::OnFixedStep(World&, float dt) {
  Impl& m = *impl_;
  // Pending registrations are settled and transforms pushed before Bullet steps. Pull and Gather
  // then read the result, and Dispatch comes last so that listeners find the step finished.
  m.Resolve();
  m.CheckChanges();
  m.Resolve();
  m.Push(true);
  m.syncedFrame = m.world.time().frameCount;
  // With zero substeps Bullet advances once by exactly dt and carries no remainder to the next
  // call.
  m.dyn.stepSimulation(dt, 0, dt);
  m.RebuildFixedTree();
  m.Pull();
  m.Gather();
  m.contacts.Dispatch();
}

bool PhysicsWorld::Raycast(const RayQuery& q, RaycastHit* hit) {
  Impl& m = *impl_;
  m.Resolve();
  const float len = glm::length(q.direction);
  // The negated comparisons also turn away NaN, for which a plain greater-than test is false.
  if (!Finite(q.origin) || !Finite(q.direction) || !(len > 1e-8f) || !(q.maxDistance > 0)) return false;
  // An infinite maxDistance passes the check above; this cap keeps the end point finite.
  const float dist = std::min(q.maxDistance, 1e6f);
  const Vec3 dir = q.direction / len;
  const bool seesQueriesOnly =
      q.colliders != QueryColliders::NotQueriesOnly && m.SeesQueriesOnly(q.mask, q.triggers);
  const bool seesOthers = q.colliders != QueryColliders::QueriesOnly;
  if (!seesQueriesOnly && !seesOthers) return false;
  if (!(q.within >= 0)) return false;
  if (seesQueriesOnly && q.syncQueriesOnly) m.PushLazy();
  const btVector3 from = ToBt(q.origin), to = ToBt(q.origin + dir * dist);
  ClosestRayCallback cb({q.mask, q.triggers, q.ignoreHierarchy}, from, to);
  cb.passThrough = q.passThrough;
  // The fraction of the ray as far as `within` reaches: hits up to it are
  // taken, as if one found there already.
  if (q.within < dist) cb.m_closestHitFraction = q.within / dist;
  // The walker holds cb by reference, so a hit that lowers its fraction also shortens reach for
  // whatever is still to be visited. With a 200 m ray and within 50, the fraction starts at 0.25
  // and reach at 50.001.
  RayWalker walker(from, to, cb);
  // A hit counts up to a hair beyond the nearest so far, so equally near
  // colliders are all still tested.
  auto reach = [&] { return cb.m_closestHitFraction * dist + 1e-3f; };
  auto visit = [&](const btDbvtNode* leaf) { walker.process(static_cast<const btDbvtProxy*>(leaf->data)); };
  // Both broad phases use the same cb, so a hit in the first also limits the walk through the
  // second, and the nearest of both remains.
  for (const btDbvtBroadphase* phase : {&m.broadphase, &m.queryBroadphase}) {
    if (phase == &m.queryBroadphase ? !seesQueriesOnly : !seesOthers) continue;
    for (const btDbvt& tree : phase->m_sets)
      WalkRayNearestFirst(tree, from, walker.m_rayDirectionInverse, walker.m_signs, reach, visit, m.rayStack);
  }
  if (!cb.collider) return false;
  if (hit) {
    hit->point = ToVec(cb.hitPoint);
    hit->normal = math::Normalized(ToVec(cb.hitNormal));
    // dir has unit length, so the fraction times dist is a world distance even when q.direction
    // was not normalized.
    hit->distance = cb.m_closestHitFraction * dist;
    hit->collider = cb.collider;
    hit->object = &cb.collider->gameObject();
    hit->rigidbody = AttachedBody(*cb.collider);
  }
  return true;
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                           LayerMask mask, QueryTriggers triggers) {
  RayQuery q;
  q.origin = origin;
  q.direction = direction;
  q.maxDistance = maxDistance;
  q.mask = mask;
  q.triggers = triggers;
  return Raycast(q, hit);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  Impl& m = *impl_;
  m.Resolve();
  if (!Finite(center) || !(radius > 0) || !std::isfinite(radius)) return {};
  btSphereShape sphere(radius);
  btCollisionObject query;
  query.setCollisionShape(&sphere);
  query.setWorldTransform(ToBt(center, math::Identity()));
  OverlapCallback cb({mask, triggers, nullptr}, &query);
  m.dyn.contactTest(&query, cb);
  // The colliders for queries only are not in the dynamics world: each one
  // whose bounds meet the sphere's is tested as a pair.
  struct Near : btBroadphaseAabbCallback {
    std::vector<btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      found.push_back(const_cast<btBroadphaseProxy*>(proxy));
      return true;
    }
  } near;
  if (!m.SeesQueriesOnly(mask, triggers)) {
    std::sort(cb.found.begin(), cb.found.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
    return cb.found;
  }
  // Lazy transforms are brought up to date before the bounds search, which would otherwise use old
  // places.
  m.PushLazy();
  btVector3 mn, mx;
  sphere.getAabb(query.getWorldTransform(), mn, mx);
  m.queryBroadphase.aabbTest(mn, mx, near);
  for (btBroadphaseProxy* proxy : near.found)
    if (cb.needsCollision(proxy))
      m.dyn.contactPairTest(&query, static_cast<btCollisionObject*>(proxy->m_clientObject), cb);
  std::sort(cb.found.begin(), cb.found.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
  return cb.found;
}

std::vector<Collider*> PhysicsWorld::CollidersNear(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  Impl& m = *impl_;
  m.Resolve();
  if (!Finite(center) || !(radius > 0) || !std::isfinite(radius)) return {};
  const btVector3 mn = ToBt(center - Vec3(radius)), mx = ToBt(center + Vec3(radius));
  struct Collect : btBroadphaseAabbCallback {
    std::vector<Proxy*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      if (Proxy* p = ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject))) found.push_back(p);
      return true;
    }
  } collect;
  m.broadphase.aabbTest(mn, mx, collect);
  if (m.SeesQueriesOnly(mask, triggers)) {
    m.PushLazy();
    m.queryBroadphase.aabbTest(mn, mx, collect);
  }
  QueryFilter filter{mask, triggers, nullptr};
  std::vector<Collider*> out;
  for (Proxy* p : collect.found) {
    // A proxy that is not a body stands for one collider, so the broad-phase match is enough.
    if (p->kind != ProxyKind::Body) {
      if (filter.Accepts(p->ColliderAt(0))) out.push_back(p->ColliderAt(0));
      continue;
    }
    // A compound's bounds span all its parts: with small boxes around x -5 and 5, a query of
    // radius 1 at 0 meets the whole but neither box. Each child is therefore tested alone, with
    // colliders[i] matching child shape i.
    const btTransform& t = p->object->getWorldTransform();
    for (size_t i = 0; i < p->colliders.size(); ++i) {
      Collider* c = p->colliders[i];
      if (!filter.Accepts(c)) continue;
      btVector3 cmn, cmx;
      p->compound->getChildShape(static_cast<int>(i))->getAabb(t * p->compound->getChildTransform(static_cast<int>(i)),
                                                                cmn, cmx);
      if (TestAabbAgainstAabb2(cmn, cmx, mn, mx)) out.push_back(c);
    }
  }
  std::sort(out.begin(), out.end(), [](Collider* a, Collider* b) { return a->id() < b->id(); });
  return out;
}

void PhysicsWorld::SyncTransforms() {
  impl_->Resolve();
  impl_->Push(false);
  impl_->syncedFrame = impl_->world.time().frameCount;
}

void PhysicsWorld::SyncTransformsOncePerFrame() {
  // Queued components force a sync even in a frame already synced, because they have yet to be
  // resolved.
  if (impl_->syncedFrame == impl_->world.time().frameCount && impl_->dirtyColliders.empty() &&
      impl_->dirtyBodies.empty())
    return;
  SyncTransforms();
}

void PhysicsWorld::SyncTransform(Collider& c) {
  if (c.physics_ != this) return;
  impl_->Resolve();
  // Registration only queues a collider, so its proxy is looked up after Resolve and may still be
  // null.
  if (c.proxy_) impl_->PushProxy(*c.proxy_, false, Transform::ReadChangeClock());
}

void PhysicsWorld::SyncTransform(RigidBody& b) {
  if (b.physics_ != this) return;
  impl_->Resolve();
  if (b.proxy_) impl_->PushProxy(*b.proxy_, false, Transform::ReadChangeClock());
}

const Vec3& PhysicsWorld::gravity() const { return impl_->settings.gravity; }

void PhysicsWorld::SetGravity(const Vec3& g) {
  impl_->settings.gravity = g;
  impl_->dyn.setGravity(ToBt(g));
  // Bullet's setGravity also overwrites the gravity of active bodies, so the per-body flags are
  // applied again afterwards.
  for (auto& p : impl_->proxies)
    if (p->rigid()) impl_->ApplyFlags(*p);
}

void PhysicsWorld::ApplyBodyFlags(RigidBody& b) {
  if (b.physics_ == this && b.proxy_) impl_->ApplyFlags(*b.proxy_);
}

void PhysicsWorld::ResetBodyInertia(RigidBody& b) {
  if (b.physics_ != this || !b.proxy_) return;
  btRigidBody* rb = b.proxy_->rigid();
  // A kinematic body can have inverse mass 0, which the next line would divide by, and an empty
  // compound has no extent to derive inertia from.
  if (rb->isKinematicObject() || b.proxy_->compound->getNumChildShapes() == 0) return;
  // Bullet stores the inverse: 0.0125 gives back 80 kg.
  const float mass = 1.0f / rb->getInvMass();
  btVector3 inertia;
  b.proxy_->compound->calculateLocalInertia(mass, inertia);
  rb->setMassProps(mass, inertia);
  // setMassProps changes only the local inertia; this carries it over to the world-space tensor.
  rb->updateInertiaTensor();
}

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl_->colliders.size()); }

void PhysicsWorld::Register(Collider& c) {
  if (c.physics_ == this) return;
  if (c.physics_) c.physics_->Unregister(c);
  c.physics_ = this;
  impl_->colliders.insert(&c);
  impl_->dirtyColliders.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.physics_ != this) return;
  impl_->Detach(c);
  impl_->colliders.erase(&c);
  c.physics_ = nullptr;
}

void PhysicsWorld::MarkDirty(Collider& c) {
  if (c.physics_ == this) impl_->dirtyColliders.push_back(&c);
}

void PhysicsWorld::Register(RigidBody& b) {
  if (b.physics_ == this) return;
  if (b.physics_) b.physics_->Unregister(b);
  b.physics_ = this;
  impl_->bodies.insert(&b);
  // Colliders below it may now belong to it instead of standing alone or
  // belonging to a body further up.
  MarkDirtyWithColliders(b);
}

void PhysicsWorld::Unregister(RigidBody& b) {
  if (b.physics_ != this) return;
  Impl& m = *impl_;
  if (Proxy* p = b.proxy_) {
    // Velocities are copied out before the Bullet body goes, since BodyVelocity and
    // BodyAngularVelocity fall back to these fields.
    if (btRigidBody* rb = p->rigid()) {
      b.velocity_ = ToVec(rb->getLinearVelocity());
      b.angularVelocity_ = ToVec(rb->getAngularVelocity());
    }
    // The parts are released while p still exists, and queued so that Resolve can sort them anew
    // without this body.
    for (Collider* c : p->colliders)
      if (c) {
        c->proxy_ = nullptr;
        m.dirtyColliders.push_back(c);
      }
    m.RemoveProxy(p);
  }
  // Standalone colliders that named it as their owner re-evaluate too.
  for (auto& p : m.proxies)
    if (p->kind != ProxyKind::Body && p->body == &b)
      if (Collider* c = p->ColliderAt(0)) m.dirtyColliders.push_back(c);
  b.proxy_ = nullptr;
  m.bodies.erase(&b);
  b.physics_ = nullptr;
}

void PhysicsWorld::MarkDirty(RigidBody& b) {
  if (b.physics_ == this) impl_->dirtyBodies.push_back(&b);
}

void PhysicsWorld::MarkDirtyWithColliders(RigidBody& b) {
  if (b.physics_ != this) return;
  impl_->dirtyBodies.push_back(&b);
  // The search can return colliders that are not registered here, which must stay out of the
  // queue.
  for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>())
    if (impl_->colliders.count(c)) impl_->dirtyColliders.push_back(c);
}

RigidBody* PhysicsWorld::AttachedBody(const Collider& c) const {
  if (c.proxy_) return c.proxy_->body;
  return impl_->NearestBody(c);
}

Bounds PhysicsWorld::ColliderBounds(const Collider& c) const { return impl_->BoundsOf(c); }

Vec3 PhysicsWorld::BodyVelocity(const RigidBody& b) const {
  if (b.proxy_) return ToVec(b.proxy_->rigid()->getLinearVelocity());
  return b.velocity_;
}

void PhysicsWorld::SetBodyVelocity(RigidBody& b, const Vec3& v) {
  // Stored in any case, so the value can be read back while no proxy exists; non-finite input is
  // kept from Bullet.
  b.velocity_ = v;
  if (b.proxy_ && Finite(v)) {
    b.proxy_->rigid()->setLinearVelocity(ToBt(v));
    // A sleeping body would not move with its new velocity until woken.
    b.proxy_->rigid()->activate(true);
  }
}

Vec3 PhysicsWorld::BodyAngularVelocity(const RigidBody& b) const {
  if (b.proxy_) return ToVec(b.proxy_->rigid()->getAngularVelocity());
  return b.angularVelocity_;
}

void PhysicsWorld::SetBodyAngularVelocity(RigidBody& b, const Vec3& w) {
  b.angularVelocity_ = w;
  if (b.proxy_ && Finite(w)) b.proxy_->rigid()->setAngularVelocity(ToBt(w));
}

Vec3 PhysicsWorld::BodyInertia(const RigidBody& b) const {
  if (!b.proxy_) return Vec3(0);
  const btVector3 inv = b.proxy_->rigid()->getInvInertiaDiagLocal();
  // Inverse 0.25 gives 4; inverse 0 marks an axis that cannot turn, reported as 0 instead of
  // infinity.
  auto f = [](float x) { return x > 0 ? 1.0f / x : 0.0f; };
  return Vec3(f(inv.x()), f(inv.y()), f(inv.z()));
}

}  // namespace engine
