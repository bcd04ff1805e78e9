/*
 * Draws one quad from a texture referenced by its id, turning the uv rectangle upside down when
 * flipVertically is set.
 */
#include "engine/ui/RawImage.h"

namespace engine::ui {

void RawImage::Draw(DrawContext& ctx, const UiRect& r) {
  if (!texture) return;
  DrawTexture t;
  t.kind = DrawTextureKind::External;
  t.externalId = texture;
  float vTop = uvRect.y, vBottom = uvRect.yMax();
  if (flipVertically) std::swap(vTop, vBottom);
  ctx.list.AddQuad(r, uvRect.x, vTop, uvRect.xMax(), vBottom, DrawColor(), t);
}

}  // namespace engine::ui
