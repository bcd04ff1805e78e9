/*
 * Places trees on the terrain and tests points against the map's solid boxes and water volumes,
 * both through one box test.
 */
#include "engine/content/MapDefinition.h"

#include <cmath>

namespace engine::content {

Vec3 TerrainDefinition::TreeWorldPosition(const TerrainTree& tree) const {
  const Heightfield& f = heightfield;
  const Vec3 n = tree.normalizedPosition;
  const float x = f.origin.x + n.x * f.size.x;
  const float z = f.origin.z + n.z * f.size.y;
  // Both already include origin.y. Each call scans the whole grid. With lo = -2 and hi = 10, n.y =
  // 0.5 gives 4.
  const float lo = f.MinHeight(), hi = f.MaxHeight();
  return {x, lo + n.y * (hi - lo), z};
}

namespace {
bool InsideBox(const Vec3& p, const Vec3& centre, const Vec3& euler, const Vec3& size) {
  // Undoing the rotation puts the point in the box's own axes; points on a face count as inside.
  const Vec3 local = glm::inverse(math::Euler(euler)) * (p - centre);
  const Vec3 half = size * 0.5f;
  return std::abs(local.x) <= half.x && std::abs(local.y) <= half.y && std::abs(local.z) <= half.z;
}
}  // namespace

bool MapDefinition::InsideSolid(const Vec3& p) const {
  for (const StaticBox& b : boxes)
    if (InsideBox(p, b.position, b.rotation, b.size)) return true;
  return false;
}

bool MapDefinition::UnderWater(const Vec3& p) const {
  for (const WaterVolume& w : water)
    if (InsideBox(p, w.position, Vec3(0), w.size)) return true;
  return false;
}

}  // namespace engine::content
