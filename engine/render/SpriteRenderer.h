#pragma once
// A textured rectangle at its object: facing the camera (billboard), turning
// only about the vertical (upright), or lying in the object's own XY plane
// (flat: minimap icons rotated to face up, decals on walls). The object's
// scale multiplies the size. Sprites are blended and drawn after opaque
// geometry.
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine::render {

enum class SpriteMode { Billboard, Upright, Flat };

class SpriteRenderer : public Component {
 public:
  TexturePtr sprite;  // none: a soft round dot
  Vec4 colour{1};
  Vec2 size{1};
  SpriteMode mode = SpriteMode::Billboard;
  bool additive = false;
  bool depthTest = true;  // false: always visible (icons over everything)
  // Pulled toward the camera by this many metres so it sits on a surface
  // without fighting it.
  float depthBias = 0;
};

}  // namespace engine::render
