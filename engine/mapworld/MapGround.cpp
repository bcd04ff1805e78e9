/*
 * Looks for ground up to 0.6 above or below the point: for height 10, from 10.6 down to 9.4.
 */
#include "engine/mapworld/MapGround.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

std::optional<float> MapGround::operator()(const Vec3& p) const {
  RaycastHit hit;
  if (!physics_->Raycast(p + Vec3(0, 0.6f, 0), {0, -1, 0}, 1.2f, &hit, mask_)) return std::nullopt;
  return hit.point.y;
}

}  // namespace engine
