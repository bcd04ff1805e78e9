#pragma once
// A bullet-hole decal: when it first becomes active it moves 0.01 off the
// surface along its forward axis, shows one of its pictures drawn at random
// and removes itself 20 s later. At most kMaxLive holes exist per world: a
// new one removes the oldest, so a long firefight does not grow without bound.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class BulletHole : public engine::Component {
 public:
  std::vector<std::string> sprites;
  std::string sprite;  // the picture shown (the view draws it)

  static constexpr float kLifetime = 20;
  static constexpr float kSurfaceOffset = 0.01f;
  static constexpr int kMaxLive = 256;

  void OnStart() override;
  void OnDestroy() override;
  // Holes alive in a world.
  static int LiveCount(engine::World& world);
};

}  // namespace game
