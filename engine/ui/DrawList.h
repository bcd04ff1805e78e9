#pragma once
// What the interface draws this frame: textured quads in screen pixels (y up,
// origin bottom left), grouped into commands by texture and clip rectangle in
// drawing order. Made without any graphics library; UiRenderer draws it.
#include <cstdint>
#include <vector>

#include "engine/ui/Color.h"
#include "engine/ui/UiRect.h"

namespace engine::ui {

struct AtlasPage;

enum class DrawTextureKind { Sprites, Glyphs, External };

struct DrawTexture {
  DrawTextureKind kind = DrawTextureKind::Sprites;
  const AtlasPage* page = nullptr;  // Glyphs: the atlas page
  unsigned externalId = 0;          // External: a GL texture name
  bool operator==(const DrawTexture&) const = default;
};

struct DrawVertex {
  float x, y, u, v;
  std::uint32_t color;  // RGBA bytes
};

struct DrawCommand {
  DrawTexture texture;
  bool clipped = false;
  UiRect clip;  // screen pixels
  std::uint32_t firstIndex = 0, indexCount = 0;
};

class DrawList {
 public:
  // uv (u0, v0) at the top-left corner, (u1, v1) at the bottom-right.
  void AddQuad(const UiRect& r, float u0, float v0, float u1, float v1, const Color& c, const DrawTexture& t);
  void PushClip(const UiRect& r);
  void PopClip();
  void Clear();

  const std::vector<DrawVertex>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCommand>& commands() const { return commands_; }
  int quadCount() const { return static_cast<int>(vertices_.size() / 4); }

 private:
  std::vector<DrawVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<DrawCommand> commands_;
  std::vector<UiRect> clips_;
};

}  // namespace engine::ui
