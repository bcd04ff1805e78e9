/*
 * Mirrors the scene's colliders and bodies as proxies that own Bullet objects. A body gathers its
 * solid convex colliders into one compound; other colliders stand alone. Changes are queued as
 * dirty and Resolve rebuilds what they touch. Push carries transforms, target poses and forces
 * into Bullet, Pull writes simulated poses back, and Gather passes touching points to the contact
 * tracker. Query-only colliders live in a broad phase of their own, and those that follow a
 * transform are brought up to date only when PushLazy or BoundsOf needs them.
 */
#include "engine/physics/internal/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Prefetch.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/internal/BulletMath.h"
#include "engine/physics/internal/QueryCallbacks.h"
#include "engine/physics/internal/ShapeFactory.h"

namespace engine {

using namespace physics_internal;

namespace {

bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// What a push of the proxy reads beyond the proxy itself: its transform,
// and for a body the body, its motion state and its children's shape records.
void PrefetchTargets(const Proxy& p) {
  if (p.transform) PrefetchBytes(p.transform, sizeof(Transform));
  if (p.kind != ProxyKind::Body) return;
  PrefetchBytes(p.body, sizeof(RigidBody));
  PrefetchBytes(p.motion.get(), sizeof(btDefaultMotionState));
  for (const OwnedShape& s : p.shapes) __builtin_prefetch(&s.transform);
}

// A body's child transforms, whose change stamps the push compares.
void PrefetchChildren(const Proxy& p) {
  if (p.kind != ProxyKind::Body) return;
  for (const OwnedShape& s : p.shapes)
    if (s.transform) PrefetchBytes(s.transform, sizeof(Transform));
}


btTransform ColliderPose(const Collider& c) {
  const Transform& t = c.transform();
  return ToBt(t.TransformPoint(c.center), t.rotation());
}

// Bullet puts a body's origin at its centre of mass. An unrotated body at (5, 0, 0) with its
// centre at (0, 1, 0) gets the origin (5, 1, 0); Pull takes the shift out again.
btTransform BodyPose(const RigidBody& b, const Vec3& position, const Quat& rotation) {
  return ToBt(position + rotation * b.centerOfMass(), rotation);
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  // The distance is squared, so 1e-10 means 1e-5 units. The inner absolute value treats q and -q
  // as the same rotation.
  return a.getOrigin().distance2(b.getOrigin()) < 1e-10f &&
         std::abs(std::abs(a.getRotation().dot(b.getRotation())) - 1) < 1e-7f;
}

// A scale other than one on the transform or above it: a body's children
// then sit relative to it in a way that depends on its world pose.
bool Scaled(const Transform& t) {
  for (const Transform* u = &t; u; u = u->parent())
    if (u->localScale() != Vec3(1)) return true;
  return false;
}

}  // namespace

PhysicsWorld::Impl::Impl(World& w, PhysicsSettings s)
    : world(w), settings(s), dispatcher(&config), dyn(&dispatcher, &broadphase, &solver, &config) {
  dyn.setGravity(ToBt(settings.gravity));
  dyn.getPairCache()->setOverlapFilterCallback(&filter);
  dyn.setForceUpdateAllAabbs(false);  // static map geometry keeps its bounds
  queryBroadphase.m_deferedcollide = true;  // its pairs are never asked for
}

PhysicsWorld::Impl::~Impl() {
  // Objects leave their broad phase here, while the Bullet members they are registered with still
  // exist.
  for (auto& p : proxies) RemoveObject(*p);
}

void PhysicsWorld::Impl::AddObject(Proxy& p) {
  btCollisionObject* o = p.object.get();
  if (!p.queriesOnly) {
    // Static geometry sleeps, as Bullet puts static bodies to sleep: the
    // per-step bounds walk then skips it, and the broad phase moves it into
    // its fixed tree, which no step touches again. An explicit bounds update
    // (UpdateBounds) takes it back to the moving tree until it rests again.
    if (p.kind == ProxyKind::Static) o->setActivationState(ISLAND_SLEEPING);
    dyn.addCollisionObject(o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    return;
  }
  btVector3 mn, mx;
  // The query broad phase stands alone, without a collision world around it, so the bounds and the
  // handle that addCollisionObject would manage are set by hand.
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  o->setBroadphaseHandle(queryBroadphase.createProxy(mn, mx, o->getCollisionShape()->getShapeType(), o,
                                                     btBroadphaseProxy::DefaultFilter,
                                                     btBroadphaseProxy::AllFilter, &dispatcher));
}

void PhysicsWorld::Impl::RemoveObject(Proxy& p) {
  btCollisionObject* o = p.object.get();
  if (!p.queriesOnly) {
    dyn.removeCollisionObject(o);
    return;
  }
  if (btBroadphaseProxy* h = o->getBroadphaseHandle()) queryBroadphase.destroyProxy(h, &dispatcher);
  // destroyProxy frees the handle; left in place, it would dangle in the object.
  o->setBroadphaseHandle(nullptr);
}

void PhysicsWorld::Impl::UpdateBounds(Proxy& p) {
  btCollisionObject* o = p.object.get();
  if (!p.queriesOnly) {
    dyn.updateSingleAabb(o);
    return;
  }
  btVector3 mn, mx;
  o->getCollisionShape()->getAabb(o->getWorldTransform(), mn, mx);
  if (btBroadphaseProxy* h = o->getBroadphaseHandle()) queryBroadphase.setAabb(h, mn, mx, &dispatcher);
}

// Climbs from the collider's own object to the root. A body that is not registered is passed over,
// so the collider can belong to a registered one higher up.
RigidBody* PhysicsWorld::Impl::NearestBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent())
    for (RigidBody* b : t->gameObject().GetComponents<RigidBody>())
      if (bodies.count(b)) return b;
  return nullptr;
}

// A proxy has a single layer and a single trigger flag, so a collider that differs in either
// cannot share the body's compound. It gets a standalone proxy instead, which still records the
// body.
bool PhysicsWorld::Impl::JoinsCompound(const Collider& c, const RigidBody* b) {
  return b && !c.isTrigger && !c.queriesOnly && IsConvexKind(c.Shape().kind) &&
         c.gameObject().layer() == b->gameObject().layer();
}

void PhysicsWorld::Impl::RemoveProxy(Proxy* p) {
  // builtFlags holds plain collider pointers, so it must be rebuilt before CheckChanges reads it
  // again.
  builtFlagsStale = true;
  if (p->kind == ProxyKind::Body && !p->moves) std::erase(dyn.kinematic, p->rigid());
  RemoveObject(*p);
  // Picks the list the way BuildStandalone does. A static proxy is in neither, and the erase then
  // finds nothing.
  std::erase(p->queriesOnly && p->kind == ProxyKind::Follow ? lazy : moving, p);
  auto it = std::find_if(proxies.begin(), proxies.end(), [&](auto& u) { return u.get() == p; });
  // This destroys the proxy, so it comes after the other lists have let go of the pointer.
  if (it != proxies.end()) proxies.erase(it);
}

void PhysicsWorld::Impl::Detach(Collider& c) {
  Proxy* p = c.proxy_;
  if (!p) return;
  c.proxy_ = nullptr;
  builtFlagsStale = true;
  if (p->kind == ProxyKind::Body) {
    // The slot is emptied, not erased: childIndex_ must keep matching the compound's child
    // numbers. With children 0, 1 and 2, detaching 1 leaves 2 valid. The shape itself stays in the
    // compound until the body is rebuilt.
    p->colliders[static_cast<size_t>(c.childIndex_)] = nullptr;
    if (p->body) dirtyBodies.push_back(p->body);
  } else {
    RemoveProxy(p);
  }
}

// Gives a child's pose relative to the body's centre of mass. Without rotation, a body at (10, 0,
// 0) with its centre at (0, 1, 0) and a collider centred at (12, 0, 0) yield (2, -1, 0), to which
// the shape's own offset is then applied.
btTransform PhysicsWorld::Impl::ChildLocal(const RigidBody& b, const Vec3& bp, const Quat& br, const Collider& c,
                                           const OwnedShape& s) const {
  const Quat inv = glm::conjugate(br);
  const Vec3 cp = c.transform().TransformPoint(c.center);
  const Quat cr = c.transform().rotation();
  return ToBt(inv * (cp - bp) - b.centerOfMass(), inv * cr) * s.offset;
}

void PhysicsWorld::Impl::BuildStandalone(Collider& c) {
  OwnedShape s;
  // On failure proxy_ stays null, so the collider takes no part in physics until it is marked
  // dirty and builds successfully.
  if (!MakeShape(c.Shape(), c.transform().lossyScale(), &s)) {
    Log::Warning("collider on '" + c.gameObject().name() + "' has no usable shape and is ignored");
    return;
  }
  auto p = std::make_unique<Proxy>();
  p->kind = c.isStatic ? ProxyKind::Static : ProxyKind::Follow;
  p->trigger = c.isTrigger;
  p->queriesOnly = c.queriesOnly;
  p->layer = c.gameObject().layer();
  p->body = NearestBody(c);
  p->transform = &c.transform();
  // The clock is read before the pose, so a change made afterwards counts as newer and is not
  // missed by the next push.
  p->readAt = Transform::ReadChangeClock();
  p->lastPosition = c.transform().position();
  p->lastRotation = c.transform().rotation();
  auto obj = std::make_unique<btCollisionObject>();
  obj->setCollisionShape(s.shape.get());
  obj->setWorldTransform(ColliderPose(c) * s.offset);
  obj->setFriction(0.6f);
  int flags = obj->getCollisionFlags();
  if (p->kind == ProxyKind::Static) {
    flags |= btCollisionObject::CF_STATIC_OBJECT;
  } else {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    obj->setActivationState(DISABLE_DEACTIVATION);
  }
  // Contacts with a trigger are still found, and Gather reports them, but they push nothing.
  if (c.isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj->setCollisionFlags(flags);
  // Leads from the Bullet object back to its proxy. The proxy is on the heap, so its address
  // survives moving the unique_ptr into proxies below.
  obj->setUserPointer(p.get());
  p->object = std::move(obj);
  p->shapes.push_back(std::move(s));
  p->colliders.push_back(&c);
  AddObject(*p);
  c.proxy_ = p.get();
  c.childIndex_ = 0;
  if (p->queriesOnly) (p->trigger ? queryTriggerLayers : queryLayers) |= Layers::Bit(p->layer);
  // Static proxies go into neither list, since a push has nothing to do for them.
  if (p->kind == ProxyKind::Follow) (p->queriesOnly ? lazy : moving).push_back(p.get());
  proxies.push_back(std::move(p));
  builtFlagsStale = true;
}

void PhysicsWorld::Impl::BuildBody(RigidBody& b) {
  Vec3 keepV = b.velocity_, keepW = b.angularVelocity_;
  // A rebuild must not stop a moving body: the live Bullet velocities are carried over, and the
  // component's own fields serve when there is no built body yet.
  if (Proxy* old = b.proxy_) {
    if (btRigidBody* rb = old->rigid()) {
      keepV = ToVec(rb->getLinearVelocity());
      keepW = ToVec(rb->getAngularVelocity());
    }
    // These colliders point at the old proxy, so they are released before RemoveProxy destroys it.
    for (Collider* c : old->colliders)
      if (c) c->proxy_ = nullptr;
    b.proxy_ = nullptr;
    RemoveProxy(old);
  }
  auto p = std::make_unique<Proxy>();
  p->kind = ProxyKind::Body;
  p->body = &b;
  p->layer = b.gameObject().layer();
  p->compound = std::make_unique<btCompoundShape>(true);
  p->transform = &b.transform();
  p->readAt = Transform::ReadChangeClock();
  Vec3 pos;
  Quat rot;
  b.transform().GetPositionAndRotation(&pos, &rot);
  p->readPosition = pos;
  p->readRotation = rot;
  p->scaled = Scaled(b.transform());
  for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>()) {
    if (!colliders.count(c) || NearestBody(*c) != &b || !JoinsCompound(*c, &b)) continue;
    // Drops the collider's earlier proxy, or it would exist in Bullet twice. If that was another
    // body's compound, Detach also queues that body for a rebuild.
    if (c->proxy_) Detach(*c);
    OwnedShape s;
    if (!MakeShape(c->Shape(), c->transform().lossyScale(), &s)) continue;
    btTransform local = ChildLocal(b, pos, rot, *c, s);
    p->compound->addChildShape(local, s.shape.get());
    p->childLocal.push_back(local);
    c->proxy_ = p.get();
    // Taken before the push_back, so the index is the same in the compound, childLocal, colliders
    // and shapes. A skipped collider adds to none of them.
    c->childIndex_ = static_cast<int>(p->colliders.size());
    p->colliders.push_back(c);
    s.transform = &c->transform();
    p->shapes.push_back(std::move(s));
  }
  const bool kinematic = b.isKinematic;
  p->moves = !kinematic;
  // Bullet treats zero mass as not dynamic, so only kinematic bodies get it. For a dynamic one, 0
  // becomes 1e-4 and NaN or infinity becomes 1.
  const float mass = kinematic ? 0.0f : std::max(std::isfinite(b.mass) ? b.mass : 1.0f, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (p->compound->getNumChildShapes() > 0) p->compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(mass, mass, mass) * 0.1f;
  }
  p->motion = std::make_unique<btDefaultMotionState>(BodyPose(b, pos, rot));
  btRigidBody::btRigidBodyConstructionInfo info(mass, p->motion.get(), p->compound.get(), inertia);
  info.m_friction = b.friction;
  info.m_restitution = b.bounciness;
  info.m_linearDamping = std::clamp(b.drag, 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(b.angularDrag, 0.0f, 1.0f);
  auto rb = std::make_unique<btRigidBody>(info);
  rb->setUserPointer(p.get());
  // Without this flag, addRigidBody would give the body the world's gravity. ApplyFlags sets it
  // per body instead.
  rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  if (kinematic) rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  // Bodies never sleep: listeners rely on a steady stream of Stay notifications.
  rb->setActivationState(DISABLE_DEACTIVATION);
  dyn.addRigidBody(rb.get());
  if (kinematic) dyn.kinematic.push_back(rb.get());
  p->object = std::move(rb);
  // Needs p->object in place, because it reaches the Bullet body through the proxy.
  ApplyFlags(*p);
  btRigidBody* body = p->rigid();
  if (!kinematic) {
    body->setLinearVelocity(ToBt(keepV));
    body->setAngularVelocity(b.freezeRotation ? btVector3(0, 0, 0) : ToBt(keepW));
  }
  // The pose just built counts as already pushed, so the next push does not take it for a move.
  p->lastPosition = pos;
  p->lastRotation = rot;
  b.proxy_ = p.get();
  moving.push_back(p.get());
  proxies.push_back(std::move(p));
  builtFlagsStale = true;
}

void PhysicsWorld::Impl::ApplyFlags(Proxy& p) {
  btRigidBody* rb = p.rigid();
  const RigidBody& b = *p.body;
  rb->setGravity(b.useGravity && !rb->isKinematicObject() ? ToBt(settings.gravity) : btVector3(0, 0, 0));
  rb->setAngularFactor(b.freezeRotation ? 0.0f : 1.0f);
  // A zero angular factor blocks new spin but does not remove the spin already there.
  if (b.freezeRotation) rb->setAngularVelocity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::Resolve() {
  const size_t before = proxies.size();
  ResolveDirty();
  // After a map load, rebuild the broad-phase trees top-down: the
  // incrementally grown ones make every ray visit far more nodes.
  if (proxies.size() >= before + 64) {
    broadphase.optimize();
    queryBroadphase.optimize();
  }
}

// Rebuilds Bullet's tree of resting objects once it has gained 64 leaves. The base count falls
// along with the tree: built at 200 and shrunk to 50, it is rebuilt at 114, not at 264.
void PhysicsWorld::Impl::RebuildFixedTree() {
  btDbvt& fixed = broadphase.m_sets[1];
  if (fixed.m_leaves < fixedLeavesBuilt) fixedLeavesBuilt = fixed.m_leaves;
  if (fixed.m_leaves < fixedLeavesBuilt + 64) return;
  fixed.optimizeTopDown();
  fixedLeavesBuilt = fixed.m_leaves;
}

namespace {

// Drops repeats, keeping the first of each in place.
template <class T>
void KeepFirstOfEach(std::vector<T*>& v) {
  // For short lists a plain scan avoids allocating a set. The kept items are those before end, so
  // A B A C becomes A B C.
  if (v.size() <= 64) {
    auto end = v.begin();
    for (auto it = v.begin(); it != v.end(); ++it)
      if (std::find(v.begin(), end, *it) == end) *end++ = *it;
    v.erase(end, v.end());
    return;
  }
  std::unordered_set<T*> seen;
  std::erase_if(v, [&](T* x) { return !seen.insert(x).second; });
}

}  // namespace

void PhysicsWorld::Impl::ResolveDirty() {
  // One round can cause another: a collider that joins a compound queues its owner, and detaching
  // one from a body queues that body.
  while (!dirtyBodies.empty() || !dirtyColliders.empty()) {
    // Built in the order they were first marked (bodies) or created
    // (colliders), never by address: the order decides Bullet's, and with it
    // the simulation, which must not depend on where the heap put things.
    std::vector<RigidBody*> bs;
    // Marks made while building land in the emptied member list and wait for the next round, so
    // the list being walked does not change.
    bs.swap(dirtyBodies);
    KeepFirstOfEach(bs);
    for (RigidBody* b : bs)
      if (bodies.count(b)) BuildBody(*b);
    std::vector<Collider*> cs;
    cs.swap(dirtyColliders);
    // This must come before the sort, which follows the pointers to read ids.
    std::erase_if(cs, [&](Collider* c) { return !colliders.count(c); });  // gone since marked
    std::sort(cs.begin(), cs.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
    cs.erase(std::unique(cs.begin(), cs.end()), cs.end());
    for (Collider* c : cs) {
      RigidBody* owner = NearestBody(*c);
      if (JoinsCompound(*c, owner)) {
        dirtyBodies.push_back(owner);
        // The owner's rebuild in the next round picks the collider up. Only a standalone proxy is
        // dropped now; a place in a compound is released by BuildBody.
        if (c->proxy_ && c->proxy_->kind != ProxyKind::Body) Detach(*c);
      } else {
        Detach(*c);
        BuildStandalone(*c);
      }
    }
  }
}

// Finds colliders whose trigger or query-only flag no longer matches what their proxy was built
// with, and queues them. The comparison list is rebuilt only after proxies were added, removed or
// detached from.
void PhysicsWorld::Impl::CheckChanges() {
  if (builtFlagsStale) {
    builtFlagsStale = false;
    builtFlags.clear();
    for (auto& p : proxies) {
      if (p->kind == ProxyKind::Body) {
        // A body's parts are neither triggers nor for queries only.
        for (Collider* c : p->colliders)
          if (c) builtFlags.push_back({c, false, false});
      } else if (Collider* c = p->ColliderAt(0)) {
        builtFlags.push_back({c, p->trigger, p->queriesOnly});
      }
    }
  }
  // The colliders are cold: each one's flags are fetched a few ahead.
  const size_t n = builtFlags.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) {
      __builtin_prefetch(&builtFlags[i + 8].collider->isTrigger);
      __builtin_prefetch(&builtFlags[i + 8].collider->queriesOnly);
    }
    const BuiltFlags& f = builtFlags[i];
    if (f.collider->isTrigger != f.trigger || f.collider->queriesOnly != f.queriesOnly)
      dirtyColliders.push_back(f.collider);
  }
}

// Sets the interpolation pose and the motion state along with the world pose. Bullet derives a
// kinematic body's velocity from the gap between them, so a jump would otherwise look like a fast
// sweep. The bounds need their own update, as setting a transform leaves the broad phase
// untouched.
void PhysicsWorld::Impl::Teleport(Proxy& p, const btTransform& t) {
  btRigidBody* rb = p.rigid();
  rb->setWorldTransform(t);
  rb->setInterpolationWorldTransform(t);
  p.motion->setWorldTransform(t);
  dyn.updateSingleAabb(rb);
}

void PhysicsWorld::Impl::Push(bool stepping) {
  // One stamp, taken before any transform is read, serves the whole pass.
  const std::uint64_t reading = Transform::ReadChangeClock();
  // The proxies and what they point to are cold by the time a step comes:
  // each one's own lines are fetched a few ahead, and once those are in,
  // the transforms, body and motion state they lead to, so the misses of
  // several proxies overlap instead of following one another.
  const size_t n = moving.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 8 < n) PrefetchBytes(moving[i + 8], sizeof(Proxy));
    if (i + 4 < n) PrefetchTargets(*moving[i + 4]);
    if (i + 2 < n) PrefetchChildren(*moving[i + 2]);
    PushProxy(*moving[i], stepping, reading);
  }
  // The lazy proxies are not visited here, only noted as possibly out of date; the first PushLazy
  // after this does the work once.
  lazyStale = true;
}

void PhysicsWorld::Impl::PushLazy() {
  if (!lazyStale) return;
  lazyStale = false;
  const std::uint64_t reading = Transform::ReadChangeClock();
  for (Proxy* p : lazy) PushProxy(*p, false, reading);
}

void PhysicsWorld::Impl::PushProxy(Proxy& p, bool stepping, std::uint64_t reading) {
  if (p.kind == ProxyKind::Static) return;
  if (p.kind == ProxyKind::Follow) {
    Collider* c = p.ColliderAt(0);
    if (!c || !p.transform->ChangedSince(p.readAt)) return;
    p.readAt = reading;
    Vec3 pos;
    Quat rot;
    p.transform->GetPositionAndRotation(&pos, &rot);
    // Returning here keeps the old lastPosition, so slow drift adds up instead of being lost. With
    // steps of 0.000004, the third one exceeds the 1e-5 tolerance and is pushed.
    if (Near(pos, p.lastPosition) && Near(rot, p.lastRotation)) return;
    // Most colliders sit on their object's origin: the pose just read serves.
    const btTransform pose = c->center == Vec3(0) ? ToBt(pos, rot) : ColliderPose(*c);
    p.object->setWorldTransform(pose * p.shapes[0].offset);
    UpdateBounds(p);
    p.lastPosition = pos;
    p.lastRotation = rot;
    return;
  }
  RigidBody& b = *p.body;
  btRigidBody* rb = p.rigid();
  const Transform& bt = *p.transform;
  // Children are placed again when something between them and the body
  // changed; when the body itself moved only if a scale makes their
  // placement depend on its pose.
  bool placeAll = false;
  if (bt.ChangedSince(p.readAt)) {
    bt.GetPositionAndRotation(&p.readPosition, &p.readRotation);
    const bool scaled = Scaled(bt);
    // The old state counts too: when a scale has just gone back to one, the children still sit
    // where the scale had put them.
    placeAll = scaled || p.scaled;
    p.scaled = scaled;
  }
  const Vec3 pos = p.readPosition;
  const Quat rot = p.readRotation;
  bool childMoved = false;
  for (size_t i = 0; i < p.colliders.size(); ++i) {
    Collider* c = p.colliders[i];
    if (!c || (!placeAll && !p.shapes[i].transform->ChangedSince(p.readAt, &bt))) continue;
    btTransform local = ChildLocal(b, pos, rot, *c, p.shapes[i]);
    if (SameTransform(local, p.childLocal[i])) continue;
    p.childLocal[i] = local;
    // The false puts off recomputing the compound's bounds, which is done once after the loop
    // rather than for each child.
    p.compound->updateChildTransform(static_cast<int>(i), local, false);
    childMoved = true;
  }
  // Only now, because the loop above compares the children's changes with the previous stamp.
  p.readAt = reading;
  if (childMoved) {
    p.compound->recalculateLocalAabb();
    dyn.updateSingleAabb(rb);
  }
  const bool moved = !Near(pos, p.lastPosition) || !Near(rot, p.lastRotation);
  if (!p.moves) {  // kinematic
    // Target poses count only in a step. A push made outside one leaves them stored.
    const bool hasMove = stepping && (b.hasMovePosition_ || b.hasMoveRotation_);
    // If only a position or only a rotation was requested, the other half comes from the
    // transform.
    const Vec3 tp = hasMove && b.hasMovePosition_ ? b.movePosition_ : pos;
    const Quat tr = hasMove && b.hasMoveRotation_ ? b.moveRotation_ : rot;
    if (stepping) {
      p.motion->setWorldTransform(BodyPose(b, tp, tr));  // Bullet derives the sweep velocity from it
    } else if (moved) {
      Teleport(p, BodyPose(b, pos, rot));
      // The body was placed, not swept, so no velocity may remain to push others with.
      rb->setLinearVelocity(btVector3(0, 0, 0));
    }
    // During a step, Pull records the last pose once the target has been reached.
    if (!stepping) {
      p.lastPosition = pos;
      p.lastRotation = rot;
    }
    return;
  }
  // A requested pose wins over a changed transform. The last pose is not recorded here, since Pull
  // does that after the step.
  if (stepping && (b.hasMovePosition_ || b.hasMoveRotation_)) {
    Teleport(p, BodyPose(b, b.hasMovePosition_ ? b.movePosition_ : pos, b.hasMoveRotation_ ? b.moveRotation_ : rot));
  } else if (moved) {
    Teleport(p, BodyPose(b, pos, rot));
    p.lastPosition = pos;
    p.lastRotation = rot;
  }
  if (stepping) {
    if (b.pendingForce_ != Vec3(0)) rb->applyCentralForce(ToBt(b.pendingForce_));
    if (b.pendingTorque_ != Vec3(0)) rb->applyTorque(ToBt(b.pendingTorque_));
    // Cleared once handed over, so a force acts for one step. Pushes outside a step leave it to
    // accumulate.
    b.pendingForce_ = Vec3(0);
    b.pendingTorque_ = Vec3(0);
  }
}

void PhysicsWorld::Impl::Pull() {
  // Every body is in `moving`, in the same (creation) order as in `proxies`.
  const size_t n = moving.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + 4 < n) PrefetchTargets(*moving[i + 4]);
    Proxy& p = *moving[i];
    if (p.kind != ProxyKind::Body) continue;
    RigidBody& b = *p.body;
    Transform& t = *p.transform;
    if (!p.moves) {  // kinematic
      if (b.hasMovePosition_ || b.hasMoveRotation_) {
        // The transform takes the requested target itself, not a pose read back from Bullet.
        t.SetPositionAndRotation(b.hasMovePosition_ ? b.movePosition_ : t.position(),
                                 b.hasMoveRotation_ ? b.moveRotation_ : t.rotation());
      }
    } else {
      btTransform w = p.rigid()->getWorldTransform();
      const Quat rot = glm::normalize(ToQuat(w.getRotation()));
      // Reverses BodyPose: the origin (5, 1, 0) with the centre at (0, 1, 0) gives the position
      // (5, 0, 0) again.
      const Vec3 pos = ToVec(w.getOrigin()) - rot * b.centerOfMass();
      // If the simulated position is not finite, the transform keeps its present pose.
      if (Finite(pos)) t.SetPositionAndRotation(pos, rot);
    }
    b.hasMovePosition_ = b.hasMoveRotation_ = false;
    // Remembers the pose as the transform now reports it, so the next push sees a move only if
    // something else changed it.
    p.lastPosition = t.position();
    p.lastRotation = t.rotation();
  }
}

void PhysicsWorld::Impl::Gather() {
  contacts.Begin();
  const int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    Proxy* pa = ProxyOf(m->getBody0());
    Proxy* pb = ProxyOf(m->getBody1());
    if (!pa || !pb) continue;
    const bool trigger = pa->trigger || pb->trigger;
    // Bullet also keeps points that are still slightly apart. With a contactOffset of 0.01, a gap
    // of 0.005 counts between solids but not for a trigger, which needs zero or less.
    const float threshold = trigger ? 0.0f : settings.contactOffset;
    // Linear velocity only, so spin adds nothing; an object that is not a rigid body counts as
    // still.
    const Vec3 va = pa->rigid() ? ToVec(pa->rigid()->getLinearVelocity()) : Vec3(0);
    const Vec3 vb = pb->rigid() ? ToVec(pb->rigid()->getLinearVelocity()) : Vec3(0);
    for (int j = 0; j < m->getNumContacts(); ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > threshold) continue;
      Collider* ca = pa->ColliderAt(pt.m_index0);
      Collider* cb = pb->ColliderAt(pt.m_index1);
      // A compound slot emptied by Detach has no collider left to report.
      if (!ca || !cb) continue;
      const Vec3 point = ToVec((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      contacts.Add(ca, cb, trigger, point, ToVec(pt.m_normalWorldOnB), pt.getDistance(), va, vb);
    }
  }
}

Bounds PhysicsWorld::Impl::BoundsOf(const Collider& c) {
  // Builds whatever is pending first, so a collider that was just added or changed has its current
  // proxy.
  Resolve();
  Proxy* p = c.proxy_;
  if (!p) return {};
  // Brings only this proxy up to date. lazyStale stays set, because the other lazy ones still wait
  // for PushLazy.
  if (lazyStale && p->queriesOnly && p->kind == ProxyKind::Follow) PushProxy(*p, false, Transform::ReadChangeClock());
  btVector3 mn, mx;
  if (p->kind == ProxyKind::Body) {
    const int i = c.childIndex_;
    // Child transforms are relative to the body, so the body's world pose is multiplied in first.
    p->compound->getChildShape(i)->getAabb(p->object->getWorldTransform() * p->compound->getChildTransform(i), mn,
                                            mx);
  } else {
    p->object->getCollisionShape()->getAabb(p->object->getWorldTransform(), mn, mx);
  }
  return {ToVec(mn), ToVec(mx)};
}

}  // namespace engine
