/*
 * Turns the objects below a group into spawn points and picks where a soldier appears. Collect
 * walks the hierarchy, taking each object's position and its world x and z scale as the size of
 * its area. Choose weighs those points against enemy positions, while RandomPoint ignores enemies.
 * Nothing is kept between calls, and an empty list gives the zero vector.
 */
#include "game/soldier/SpawnPointChooser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

void CollectBelow(const engine::Transform& t, std::vector<SpawnPoint>& out) {
  for (const engine::Transform* child : t.children()) {
    // An inactive object drops its whole subtree.
    if (!child->gameObject().activeInHierarchy()) continue;
    const engine::Vec3 scale = child->lossyScale();
    out.push_back({child->position(), scale.x, scale.z});
    CollectBelow(*child, out);
  }
}

}  // namespace

std::vector<SpawnPoint> SpawnPointChooser::Collect(const engine::Transform& group) {
  std::vector<SpawnPoint> out;
  Collect(group, &out);
  return out;
}

void SpawnPointChooser::Collect(const engine::Transform& group, std::vector<SpawnPoint>* out) {
  out->clear();
  if (group.gameObject().activeInHierarchy()) CollectBelow(group, *out);
}

namespace {

float NearestEnemy(const SpawnPoint& point, const std::vector<engine::Vec3>& enemies) {
  // With no enemies the result is 10000, so any usual minimum distance is met.
  float nearest = 10000;
  for (const engine::Vec3& e : enemies) {
    const float d = engine::math::Distance(e, point.position);
    if (d < nearest) nearest = d;
  }
  return nearest;
}

}  // namespace

engine::Vec3 SpawnPointChooser::Choose(const std::vector<SpawnPoint>& candidates,
                                       const std::vector<engine::Vec3>& enemies, int soldierCount,
                                       float minimumRespawnDistance, engine::Random& random) {
  if (candidates.empty()) return engine::Vec3(0);
  const SpawnPoint* choice = &candidates[static_cast<size_t>(random.Index(static_cast<int>(candidates.size())))];
  if (soldierCount > 1) {
    // The points at least minimumRespawnDistance from every enemy stand;
    // when there are none, the one farthest from its nearest enemy does.
    float best = 0;
    int far = 0;
    for (const SpawnPoint& c : candidates) {
      const float nearest = NearestEnemy(c, enemies);
      if (nearest > best) {
        choice = &c;
        best = nearest;
      }
      // This test must match the one in the pick below, or k could run past the counted points.
      // With distances 5, 30 and 40 and a minimum of 20, far is 2 and k = 1 picks the 40.
      if (!(nearest < minimumRespawnDistance)) ++far;
    }
    if (far > 0) {
      // A uniform pick among the standing points, in their order.
      int k = random.Index(far);
      for (const SpawnPoint& c : candidates) {
        if (NearestEnemy(c, enemies) < minimumRespawnDistance) continue;
        if (k-- == 0) {
          choice = &c;
          break;
        }
      }
    }
  }
  // A width of 4 shifts x by up to 2 either way. The shift follows the world axes and ignores the
  // object's rotation.
  const float dx = random.UniformFloat(-0.5f, 0.5f) * choice->width;
  const float dz = random.UniformFloat(-0.5f, 0.5f) * choice->depth;
  return choice->position + engine::Vec3(dx, 0.1f, dz);
}

engine::Vec3 SpawnPointChooser::RandomPoint(const std::vector<SpawnPoint>& candidates, engine::Random& random) {
  if (candidates.empty()) return engine::Vec3(0);
  return candidates[static_cast<size_t>(random.Index(static_cast<int>(candidates.size())))].position;
}

}  // namespace game
