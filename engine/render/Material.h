#pragma once
// How a surface looks: a colour, an optional texture, and how light and
// transparency treat it. Shared between renderers; copy to change one.
#include <memory>
#include <string>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine::render {

struct Material {
  std::string name;
  Vec4 colour{1};          // linear RGB and opacity
  TexturePtr texture;      // multiplied with colour; none = white
  bool lit = true;         // false: colour as given (icons, flashes, sky props)
  bool transparent = false;  // blended, drawn after opaque things, far to near
  bool additive = false;   // light-adding blend (muzzle flashes, sparks)
  bool doubleSided = false;
  float specular = 0.1f;   // highlight strength
  float shininess = 24;
  Vec3 emission{0};        // light of its own

  static std::shared_ptr<Material> Make(std::string name, const Vec4& colour) {
    auto m = std::make_shared<Material>();
    m->name = std::move(name);
    m->colour = colour;
    return m;
  }
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace engine::render
