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

constexpr int kMaxPassThrough = 16;
// How far past a passed-through surface the ray starts again.
constexpr float kStep = 1e-3f;

bool PassesThrough(const engine::RaycastHit& hit, bool pastSoldiers) {
  if (!hit.object) return false;
  if (const BodyPartCollider* zone = hit.object->GetComponent<BodyPartCollider>())
    return pastSoldiers && zone->bodyPart != ToInt(BodyPart::Vehicle);
  return hit.object->GetComponent<BodyPhysicalCollider>() || (hit.collider && hit.collider->isTrigger);
}

bool CastRay(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
             engine::LayerMask mask, const engine::Transform* shooter, bool pastSoldiers, engine::RaycastHit* hit) {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world);
  if (!physics) return false;
  engine::RayQuery q;
  q.origin = origin;
  q.direction = engine::math::Normalized(direction);
  q.maxDistance = reach;
  q.mask = mask;
  q.triggers = engine::QueryTriggers::Collide;
  q.ignoreHierarchy = shooter;
  float travelled = 0;
  for (int i = 0; i < kMaxPassThrough; ++i) {
    engine::RaycastHit h;
    if (!physics->Raycast(q, &h)) return false;
    if (!PassesThrough(h, pastSoldiers)) {
      h.distance += travelled;
      if (hit) *hit = h;
      return true;
    }
    const float advance = h.distance + kStep;
    travelled += advance;
    q.origin = q.origin + q.direction * advance;
    q.maxDistance -= advance;
    if (q.maxDistance <= 0) return false;
  }
  return false;
}

}  // namespace

engine::LayerMask HitRay::BulletMask() {
  return engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast", "Water", "DeadBody"});
}

engine::LayerMask HitRay::DefaultMask() { return engine::Layers::kAll & ~engine::Layers::Mask({"Ignore Raycast"}); }

bool HitRay::Cast(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                  engine::LayerMask mask, const engine::Transform* shooter, engine::RaycastHit* hit) {
  return CastRay(world, origin, direction, reach, mask, shooter, false, hit);
}

bool HitRay::CastPastSoldiers(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction,
                              float reach, engine::LayerMask mask, const engine::Transform* shooter,
                              engine::RaycastHit* hit) {
  return CastRay(world, origin, direction, reach, mask, shooter, true, hit);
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
