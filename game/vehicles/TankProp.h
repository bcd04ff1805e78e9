#pragma once
// Where a vehicle of the map is created at each game start, and which kind.
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class TankProp : public engine::Component {
 public:
  std::int32_t tankType = 0;  // TankType
};

}  // namespace game
