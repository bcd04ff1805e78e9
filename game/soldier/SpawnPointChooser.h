#pragma once
// Where a soldier comes back into play: away from living enemies when it
// can, at random otherwise, at a random place within the chosen point's area.
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/core/Random.h"

namespace engine {
class Transform;
}

namespace game {

struct SpawnPoint {
  engine::Vec3 position{0};
  float width = 1;  // x scale: extent of the area along x
  float depth = 1;  // z scale: extent of the area along z
};

class SpawnPointChooser {
 public:
  // Every active object below group, at any depth, in hierarchy order; the
  // group itself is not a spawn point.
  static std::vector<SpawnPoint> Collect(const engine::Transform& group);
  // The same into `out` (cleared first), which keeps its capacity between calls.
  static void Collect(const engine::Transform& group, std::vector<SpawnPoint>* out);

  // soldierCount: players and bots of the match together. enemies: positions
  // of the existing soldiers of other teams that are not dying.
  static engine::Vec3 Choose(const std::vector<SpawnPoint>& candidates, const std::vector<engine::Vec3>& enemies,
                             int soldierCount, float minimumRespawnDistance, engine::Random& random);

  // The exact position of a uniformly random spawn point (zero when none).
  static engine::Vec3 RandomPoint(const std::vector<SpawnPoint>& candidates, engine::Random& random);
};

}  // namespace game
