#pragma once
// Per-world look of the scene: sky, ambient light, fog and shadows. Put one
// in a world with world.Emplace<RenderSettings>(); defaults apply otherwise.
#include "engine/core/MathTypes.h"

namespace engine::render {

struct RenderSettings {
  Vec3 skyZenith{0.25f, 0.45f, 0.8f};
  Vec3 skyHorizon{0.7f, 0.8f, 0.9f};
  Vec3 groundColour{0.35f, 0.33f, 0.3f};  // below the horizon
  Vec3 ambientSky{0.42f, 0.46f, 0.52f};
  Vec3 ambientGround{0.25f, 0.23f, 0.2f};
  bool fog = true;
  Vec3 fogColour{0.7f, 0.78f, 0.88f};
  float fogStart = 80;
  float fogEnd = 600;
  bool shadows = true;         // the player's shadow setting
  float shadowDistance = 70;   // metres in front of the camera that get shadows
  int shadowMapSize = 1024;
};

}  // namespace engine::render
