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

  // Shared textures; they live until ReleaseAll (call before the context goes).
  static const TexturePtr& Dot();
  static const TexturePtr& Hole();
  static const TexturePtr& White();
  static const TexturePtr& Arrow();
  static void ReleaseAll();
};

}  // namespace engine::render
