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
  // The same ray as if no soldier stood in it: it passes through soldiers'
  // hit zones too (a vehicle's still stop it). Nothing beyond this hit can
  // be the first hit of Cast, wherever the soldiers are moved. Hit zones are
  // left where the physics world last placed them (vehicles' zones are not
  // colliders for queries only, so they are always current).
  static bool CastPastSoldiers(engine::World& world, const engine::Vec3& origin, const engine::Vec3& direction,
                               float reach, engine::LayerMask mask, const engine::Transform* shooter,
                               engine::RaycastHit* hit);
  // The hit zone of a hit, or nullptr.
  static BodyPartCollider* Zone(const engine::RaycastHit& hit);
  // Brings the physics world up to date with the transforms as they are now.
  static void SyncPhysics(engine::World& world);
  // Brings it up to date once a frame at most, for shots nobody rewound.
  static void SyncPhysicsOncePerFrame(engine::World& world);
};

}  // namespace game
