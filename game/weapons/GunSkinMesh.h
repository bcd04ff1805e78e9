#pragma once
// One skin's look on a gun model; the client draws it while it is enabled
// and its object active.
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class GunSkinMesh : public engine::Component {
 public:
  std::int32_t skin = 0;
};

}  // namespace game
