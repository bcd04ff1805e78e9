/*
 * Draws an image as a single quad, or as nine when the sprite has a border. Filling, aspect
 * fitting and slicing each adjust the rectangle or texture coordinates before the quads reach the
 * draw list.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/ui/SpriteSheet.h"

namespace engine::ui {

void Image::Draw(DrawContext& ctx, const UiRect& rect) {
  SpriteSheet& sheet = SpriteSheet::Default();
  const Color c = DrawColor();
  const float inv = 1.f / static_cast<float>(sheet.size());
  UiRect r = rect;
  if (type == Type::Filled) r.width *= std::clamp(fillAmount, 0.f, 1.f);
  const Sprite* s = sprite.empty() ? nullptr : sheet.Find(sprite);
  // An unknown sprite name falls back to the plain box too; all four corners sample one point of
  // the sheet, giving a flat colour.
  if (!s) {
    const float w = sheet.WhiteU();
    ctx.list.AddQuad(r, w, w, w, w, c, {});
    return;
  }
  const float u0 = static_cast<float>(s->x) * inv, v0 = static_cast<float>(s->y) * inv;
  float u1 = static_cast<float>(s->x + s->width) * inv;
  const float v1 = static_cast<float>(s->y + s->height) * inv;
  // Cuts the texture by the same fraction as the width, so a bar is cropped from the right rather
  // than squeezed.
  if (type == Type::Filled) u1 = u0 + (u1 - u0) * std::clamp(fillAmount, 0.f, 1.f);
  if (preserveAspect && s->height > 0) {
    const float aspect = static_cast<float>(s->width) / static_cast<float>(s->height);
    // A 100x50 sprite (aspect 2) in a 300x100 box is too wide at 3, so it becomes 200 wide, moved
    // in by 50. The max avoids dividing by a zero height.
    if (r.width / std::max(r.height, 1e-3f) > aspect) {
      const float w = r.height * aspect;
      r = {r.x + (r.width - w) / 2, r.y, w, r.height};
    } else {
      const float h = r.width / aspect;
      r = {r.x, r.y + (r.height - h) / 2, r.width, h};
    }
  }
  if (s->border <= 0 || type == Type::Filled) {
    ctx.list.AddQuad(r, u0, v0, u1, v1, c, {});
    return;
  }
  // Nine slices: corners keep their size (in canvas units), edges and middle stretch.
  const float b = std::min({static_cast<float>(s->border) * ctx.scale * 0.5f, r.width / 2, r.height / 2});
  const float bu = static_cast<float>(s->border) * inv;
  const float xs[4] = {r.x, r.x + b, r.xMax() - b, r.xMax()};
  // Screen y grows upwards but v grows down the sheet, so rows run from the top edge down.
  const float ys[4] = {r.yMax(), r.yMax() - b, r.y + b, r.y};  // top down
  const float us[4] = {u0, u0 + bu, u1 - bu, u1};
  const float vs[4] = {v0, v0 + bu, v1 - bu, v1};
  // `b` is capped at half of each side, so opposite corners cannot overlap; slices left with no
  // size are dropped by AddQuad.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col)
      ctx.list.AddQuad({xs[col], ys[row + 1], xs[col + 1] - xs[col], ys[row] - ys[row + 1]}, us[col], vs[row],
                       us[col + 1], vs[row + 1], c, {});
}

}  // namespace engine::ui
