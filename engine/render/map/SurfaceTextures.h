#pragma once
// Near-white detail textures drawn in code for the map materials (bricks,
// planks, corrugated metal, sandbags, roof tiles, plain grain); the material
// colour tints them. One texture repeats every 2 m of a box's surface.
#include <string_view>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine::render {

class SurfaceTextures {
 public:
  static Image Make(std::string_view material, int size);
  // Shared per material name while something holds it.
  static TexturePtr For(std::string_view material);
  static TexturePtr Ground();
};

}  // namespace engine::render
