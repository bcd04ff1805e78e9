#pragma once
// The rays of hit resolution: bullets and knives stop at the first solid
// collider or hit zone. A soldier's standing capsule encloses its hit zones,
// and trigger volumes are not solid, so the ray passes through both; the
// shooter's own hierarchy is never hit.
#include "engine/core/Layers.h"
#include "engine/core/MathTypes.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Transform;
class World;
}  // namespace engine

namespace game {

class BodyPartCollider;

class HitRay {
 public:
  // Every layer except "Ignore Raycast", "Water" and "DeadBody".
  static engine::LayerMask BulletMask();
  // Every layer except "Ignore Raycast".
  static engine::LayerMask DefaultMask();

  // The first collider that stops the ray, or false (also without physics).
  // `zonesSynced`: the caller brought the hit zones the ray may meet into
  // the physics world (ShotRewind), so the others are not brought up to date.
  static bool Cast(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                   engine::LayerMask mask, const engine::Transform* shooter, engine::RaycastHit* hit,
                   bool zonesSynced = false);
  // A shot's ray in two parts, whose nearer hit is the hit of Cast. Past
  // zones: every collider but those for queries only, which are soldiers'
  // hit zones (vehicles' zones are ordinary colliders). Moving soldiers
  // moves nothing there that stops the ray (their capsules are passed
  // through), so nothing beyond this hit can be the first hit of Cast,
  // wherever the soldiers are moved.
  static bool CastPastZones(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction,
                            float reach, engine::LayerMask mask, const engine::Transform* shooter,
                            engine::RaycastHit* hit);
  // Zones: only the colliders for queries only, as the caller brought them
  // into the physics world, up to `within` (CastPastZones's hit distance
  // along the same ray, or `reach`). A hit here is the hit of Cast; without
  // one, CastPastZones's is.
  static bool CastZones(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction, float reach,
                        float within, engine::LayerMask mask, const engine::Transform* shooter,
                        engine::RaycastHit* hit);
  // The hit zone of a hit, or nullptr.
  static BodyPartCollider* Zone(const engine::RaycastHit& hit);
  // Brings the physics world up to date with the transforms as they are now.
  static void SyncPhysics(engine::World& world);
  // Brings it up to date once a frame at most, for shots nobody rewound.
  static void SyncPhysicsOncePerFrame(engine::World& world);
};

}  // namespace game
