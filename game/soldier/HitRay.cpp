#include "game/soldier/HitRay.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/presentation/BodyPartCollider.h"
#include "game/presentation/BodyPhysicalCollider.h"
#include "game/world/types/BodyPart.h"

namespace game {

namespace {

// What a ray passes through: a soldier's standing capsule and trigger
// volumes that are not hit zones; past soldiers, their hit zones too (a
// vehicle's still stop it).
bool PassesThrough(const engine::Collider& c, bool pastSoldiers) {
  const engine::GameObject& o = c.gameObject();
  if (const BodyPartCollider* zone = o.GetComponent<BodyPartCollider>())
    return pastSoldiers && zone->bodyPart != ToInt(BodyPart::Vehicle);
  return c.isTrigger || o.GetComponent<BodyPhysicalCollider>();
}
bool PassesThroughSolids(const engine::Collider& c) { return PassesThrough(c, false); }
bool PassesThroughSoldiers(const engine::Collider& c) { return PassesThrough(c, true); }

bool CastRay(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
             engine::LayerMask mask, const engine::Transform* shooter, bool pastSoldiers, bool zonesSynced,
             engine::RaycastHit* hit) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
  if (!physics) return false;
  engine::RayQuery q;
  q.origin = origin;
  q.direction = direction;
  q.maxDistance = reach;
  q.mask = mask;
  q.triggers = engine::QueryTriggers::Collide;
  q.ignoreHierarchy = shooter;
  q.passThrough = pastSoldiers ? PassesThroughSoldiers : PassesThroughSolids;
  // Past soldiers, no hit zone counts wherever it stands.
  q.syncQueriesOnly = !zonesSynced && !pastSoldiers;
  return physics->Raycast(q, hit);
}

}  // namespace

engine::LayerMask HitRay::BulletMask() {
  return engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast", "Water", "DeadBody"});
}

engine::LayerMask HitRay::DefaultMask() { return engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast"}); }

bool HitRay::Cast(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                  engine::LayerMask mask, const engine::Transform* shooter, engine::RaycastHit* hit,
                  bool zonesSynced) {
  return CastRay(world, origin, direction, reach, mask, shooter, false, zonesSynced, hit);
}

bool HitRay::CastPastSoldiers(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction,
                              float reach, engine::LayerMask mask, const engine::Transform* shooter,
                              engine::RaycastHit* hit) {
  return CastRay(world, origin, direction, reach, mask, shooter, true, true, hit);
}

BodyPartCollider* HitRay::Zone(const engine::RaycastHit& hit) {
  return hit.object ? hit.object->GetComponent<BodyPartCollider>() : nullptr;
}

void HitRay::SyncPhysics(engine::World& world) {
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world)) physics->SyncTransforms();
}

void HitRay::SyncPhysicsOncePerFrame(engine::World& world) {
  if (engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world)) physics->SyncTransformsOncePerFrame();
}

}  // namespace game
