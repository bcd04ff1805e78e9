#pragma once
// Small textures drawn in code, made once per GL context: a soft dot for
// particles and flashes, a bullet hole, a white square, an arrow (minimap).
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine::render {

class Sprites {
 public:
  static Image DotImage(int size);
  static Image HoleImage(int size);
  static Image ArrowImage(int size);

  // Shared while anything holds them, so none outlives the GL context that
  // made it as long as the holders (materials, sprites) go first.
  static TexturePtr Dot();
  static TexturePtr Hole();
  static TexturePtr White();
  static TexturePtr Arrow();
};

}  // namespace engine::render
