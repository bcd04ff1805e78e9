#pragma once
// The sun: a directional light shining along its object's forward axis.
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"

namespace engine::render {

class Light : public Component {
 public:
  Vec3 colour{1, 0.96f, 0.88f};
  float intensity = 1;
  bool shadows = true;
  // Direction the light travels (world).
  Vec3 direction() const;
};

}  // namespace engine::render
