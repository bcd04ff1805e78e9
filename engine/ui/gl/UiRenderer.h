#pragma once
// Draws an interface draw list with OpenGL 3.3 (through libepoxy) into the
// bound framebuffer: one batched pass of textured quads, alpha blended, with
// scissor clipping. Glyph atlas pages and the sprite sheet are uploaded when
// they change. Needs a current GL context for its whole life.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/ui/DrawList.h"

namespace engine::render {
class Shader;
}

namespace engine::ui {

class SpriteSheet;

class UiRenderer {
 public:
  // ok() is false (and *error set) when the shader does not build.
  explicit UiRenderer(std::string* error = nullptr);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool ok() const { return shader_ != nullptr; }
  // Draws over whatever the framebuffer holds; the viewport is the whole target.
  void Draw(const DrawList& list, int width, int height);

 private:
  struct Uploaded {
    unsigned id = 0;
    std::uint32_t version = 0;
  };
  unsigned GlyphTexture(const struct AtlasPage& page);
  unsigned SpriteTexture(const SpriteSheet& sheet);

  std::unique_ptr<render::Shader> shader_;
  unsigned vao_ = 0, vbo_ = 0, ebo_ = 0;
  Uploaded sprites_;
  std::unordered_map<const AtlasPage*, Uploaded> pages_;
};

}  // namespace engine::ui
