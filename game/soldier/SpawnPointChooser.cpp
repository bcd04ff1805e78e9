#include "game/soldier/SpawnPointChooser.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {
namespace {

void CollectBelow(const engine::Transform& t, std::vector<SpawnPoint>& out) {
  for (const engine::Transform* child : t.children()) {
    if (!child->gameObject().activeInHierarchy()) continue;
    const engine::Vec3 scale = child->lossyScale();
    out.push_back({child->position(), scale.x, scale.z});
    CollectBelow(*child, out);
  }
}

}  // namespace

std::vector<SpawnPoint> SpawnPointChooser::Collect(const engine::Transform& group) {
  std::vector<SpawnPoint> out;
  if (group.gameObject().activeInHierarchy()) CollectBelow(group, out);
  return out;
}

engine::Vec3 SpawnPointChooser::Choose(std::vector<SpawnPoint> candidates, const std::vector<engine::Vec3>& enemies,
                                       int soldierCount, float minimumRespawnDistance, engine::Random& random) {
  if (candidates.empty()) return engine::Vec3(0);
  SpawnPoint choice = candidates[static_cast<size_t>(random.Index(static_cast<int>(candidates.size())))];
  if (soldierCount > 1) {
    float best = 0;
    for (size_t i = 0; i < candidates.size();) {
      float nearest = 10000;
      for (const engine::Vec3& e : enemies) {
        const float d = engine::math::Distance(e, candidates[i].position);
        if (d < nearest) nearest = d;
      }
      if (nearest > best) {
        choice = candidates[i];
        best = nearest;
      }
      if (nearest < minimumRespawnDistance) {
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
    // Otherwise every point is near an enemy: the one farthest from its
    // nearest enemy stands.
    if (!candidates.empty())
      choice = candidates[static_cast<size_t>(random.Index(static_cast<int>(candidates.size())))];
  }
  const float dx = random.UniformFloat(-0.5f, 0.5f) * choice.width;
  const float dz = random.UniformFloat(-0.5f, 0.5f) * choice.depth;
  return choice.position + engine::Vec3(dx, 0.1f, dz);
}

engine::Vec3 SpawnPointChooser::RandomPoint(const std::vector<SpawnPoint>& candidates, engine::Random& random) {
  if (candidates.empty()) return engine::Vec3(0);
  return candidates[static_cast<size_t>(random.Index(static_cast<int>(candidates.size())))].position;
}

}  // namespace game
