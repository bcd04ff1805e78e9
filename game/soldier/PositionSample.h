#pragma once
// One sample of a soldier's position history on the server.
#include "engine/core/MathTypes.h"

namespace game {

struct PositionSample {
  double time = 0;  // network time
  engine::Vec3 position{0};
};

}  // namespace game
