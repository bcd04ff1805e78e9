/*
 * Builds the ray queries for shots and sends them to the world's physics. Query fills in what the
 * casts share, and each public cast then narrows which colliders take part and which are brought
 * up to date first. For a shot in two parts, CastPastZones runs first and its distance becomes the
 * limit of CastZones. Zone turns a hit into the body part struck, if there is one.
 */
#include "game/soldier/HitRay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/BodyPhysicalCollider.h"

namespace game {

namespace {

// What a ray passes through: a soldier's standing capsule (it encloses the
// hit zones) and trigger volumes that are not hit zones.
bool PassesThrough(const engine::Collider& c) {
  // Tested first because a hit zone may itself be a trigger, which the next line would let the ray
  // pass.
  if (c.queryTags & BodyPartCollider::kColliderTag) return false;
  return c.isTrigger || (c.queryTags & BodyPhysicalCollider::kColliderTag);
}

engine::RayQuery Query(const engine::Vec3& origin, const engine::Vec3& direction, float reach, engine::LayerMask mask,
                       const engine::Transform* shooter) {
  engine::RayQuery q;
  q.origin = origin;
  q.direction = direction;
  q.maxDistance = reach;
  q.mask = mask;
  // Triggers have to be reported for trigger hit zones to be found; PassesThrough then drops the
  // other triggers.
  q.triggers = engine::QueryTriggers::Collide;
  q.ignoreHierarchy = shooter;
  q.passThrough = PassesThrough;
  return q;
}

bool CastRay(engine::World& world, const engine::RayQuery& q, engine::RaycastHit* hit) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
  // Without physics the result is false and *hit is left untouched, so callers must test the
  // result before reading it.
  return physics && physics->Raycast(q, hit);
}

}  // namespace

engine::LayerMask HitRay::BulletMask() {
  return engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast", "Water", "DeadBody"});
}

engine::LayerMask HitRay::DefaultMask() { return engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast"}); }

bool HitRay::Cast(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                  engine::LayerMask mask, const engine::Transform* shooter, engine::RaycastHit* hit,
                  bool zonesSynced) {
  engine::RayQuery q = Query(origin, direction, reach, mask, shooter);
  // When the caller has already placed the zones, syncing here would be wasted and could undo that
  // placement, such as zones moved back to an earlier moment.
  q.syncQueriesOnly = !zonesSynced;
  return CastRay(world, q, hit);
}

bool HitRay::CastPastZones(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction,
                           float reach, engine::LayerMask mask, const engine::Transform* shooter,
                           engine::RaycastHit* hit) {
  engine::RayQuery q = Query(origin, direction, reach, mask, shooter);
  // Leaves out the zones for queries only; syncQueriesOnly stays as the query type sets it.
  q.colliders = engine::QueryColliders::NotQueriesOnly;
  return CastRay(world, q, hit);
}

bool HitRay::CastZones(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                       float within, engine::LayerMask mask, const engine::Transform* shooter,
                       engine::RaycastHit* hit) {
  engine::RayQuery q = Query(origin, direction, reach, mask, shooter);
  q.colliders = engine::QueryColliders::QueriesOnly;
  // The zones are taken where the caller put them, with no sync from the transforms.
  q.syncQueriesOnly = false;
  // Keeps the full reach as the ray's length and limits only how far a hit counts.
  q.within = within;
  return CastRay(world, q, hit);
}

BodyPartCollider* HitRay::Zone(const engine::RaycastHit& hit) {
  // Most hits are no hit zone: their objects' components are not looked up.
  if (!hit.object || (hit.collider && !(hit.collider->queryTags & BodyPartCollider::kColliderTag))) return nullptr;
  return hit.object->GetComponent<BodyPartCollider>();
}

void HitRay::SyncPhysics(engine::World& world) {
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world)) physics->SyncTransforms();
}

// Cheaper than SyncPhysics for many shots in one frame, but a transform changed after the frame's
// first sync is not seen until a later one.
void HitRay::SyncPhysicsOncePerFrame(engine::World& world) {
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world)) physics->SyncTransformsOncePerFrame();
}

}  // namespace game
