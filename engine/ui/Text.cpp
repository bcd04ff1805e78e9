/*
 * Lays out rich text lazily and turns the result into quads. Draw and both preferred-size queries
 * go through Relayout, which keeps one cached layout together with the inputs that produced it.
 * Draw works in pixels and records the canvas scale; the queries reuse that scale and divide by it
 * to answer in canvas units, so before the first draw they assume a scale of 1.
 */
#include "engine/ui/Text.h"

#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteSheet.h"

namespace engine::ui {

// Only stores the string; Relayout notices the difference at the next query or draw.
void Text::SetText(std::string text) { text_ = std::move(text); }

const TextLayoutResult& Text::Relayout(float scale, float widthPx, bool wrapLines) {
  const int px = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  const Color base = color;  // the state tint is applied at draw time
  // Each input of the layout must appear in this test and in the copies below, or changing it
  // would leave a stale layout.
  if (laidText_ == text_ && laidPx_ == px && laidWidth_ == widthPx && laidWrap_ == wrapLines &&
      laidRich_ == richText && laidAlign_ == alignment && laidSpacing_ == lineSpacing && laidColor_ == base)
    return layout_;
  TextLayoutSettings s;
  s.pixelSize = px;
  s.boxWidth = widthPx;
  s.wrap = wrapLines;
  s.align = alignment;
  s.lineSpacing = lineSpacing;
  layout_ = TextLayout::Layout(ParseRichText(text_, base, richText), s);
  laidText_ = text_;
  laidPx_ = px;
  laidWidth_ = widthPx;
  laidWrap_ = wrapLines;
  laidRich_ = richText;
  laidAlign_ = alignment;
  laidSpacing_ = lineSpacing;
  laidColor_ = base;
  return layout_;
}

float Text::preferredHeight() {
  RectTransform* rt = rectTransform();
  const float w = rt ? rt->rect().width : 0;
  return Relayout(lastScale_, w * lastScale_, wrap).height / lastScale_;
}

float Text::preferredWidth() { return Relayout(lastScale_, 0, false).width / lastScale_; }

void Text::Draw(DrawContext& ctx, const UiRect& r) {
  lastScale_ = ctx.scale;
  const TextLayoutResult& L = Relayout(ctx.scale, r.width, wrap);
  const Color tint = stateTint;  // the glyph colours already hold `color`
  // y grows upward: a 40-pixel layout in a 100-pixel box starts 30 below the top edge when
  // centred, 60 when at the bottom.
  float top = r.yMax();
  if (verticalAlignment == VAlign::Middle) top -= (r.height - L.height) / 2;
  else if (verticalAlignment == VAlign::Bottom) top -= r.height - L.height;
  const float left = r.x;
  SpriteSheet& sheet = SpriteSheet::Default();
  const float white = sheet.WhiteU();
  // Layout offsets run down from `top`: an item at y 10 that is 20 high spans top - 30 to top -
  // 10.
  auto box = [&](const PlacedQuad& q) { return UiRect{left + q.x, top - q.y - q.height, q.width, q.height}; };

  // Marks go in first so that glyphs cover them; strikes go last, over the text.
  for (const PlacedQuad& m : L.marks) ctx.list.AddQuad(box(m), white, white, white, white, m.color * tint, {});
  for (const PlacedGlyph& g : L.glyphs) {
    if (!g.face) continue;
    // May rasterise the glyph into the atlas, so it runs before the page is looked up.
    const AtlasGlyph& a = g.face->Glyph(g.glyphId);
    if (a.width <= 0 || a.height <= 0) continue;
    const AtlasPage& page = g.face->atlas().pages()[static_cast<size_t>(a.page)];
    const float inv = 1.f / static_cast<float>(page.size);
    // Whole pixels keep small text crisp.
    const float x = std::round(left + g.x) + static_cast<float>(a.bearingX);
    const float yTop = std::round(top - g.y) + static_cast<float>(a.bearingY);
    DrawTexture t;
    t.kind = DrawTextureKind::Glyphs;
    // UiRenderer dereferences this address and keys its texture by it, so the page must stay in
    // place until the list is drawn.
    t.page = &page;
    ctx.list.AddQuad({x, yTop - static_cast<float>(a.height), static_cast<float>(a.width),
                      static_cast<float>(a.height)},
                     static_cast<float>(a.x) * inv, static_cast<float>(a.y) * inv,
                     static_cast<float>(a.x + a.width) * inv, static_cast<float>(a.y + a.height) * inv,
                     g.color * tint, t);
  }
  const float inv = 1.f / static_cast<float>(sheet.size());
  for (const PlacedQuad& sp : L.sprites) {
    const Sprite* s = sheet.FindIndex(sp.sprite);
    if (!s) continue;
    ctx.list.AddQuad(box(sp), static_cast<float>(s->x) * inv, static_cast<float>(s->y) * inv,
                     static_cast<float>(s->x + s->width) * inv, static_cast<float>(s->y + s->height) * inv,
                     sp.color * tint, {});
  }
  for (const PlacedQuad& s : L.strikes) ctx.list.AddQuad(box(s), white, white, white, white, s.color * tint, {});
}

}  // namespace engine::ui
