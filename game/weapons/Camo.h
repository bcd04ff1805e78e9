#pragma once
// One skin of a gun model: the skin number and the renderers that make up its
// look. Renderers are components so that the headless server and the client
// share the record; only their enabled flag and their object's activity matter.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

struct Camo {
  std::int32_t skin = 0;
  std::vector<engine::Handle<engine::Component>> mesh;
};

}  // namespace game
