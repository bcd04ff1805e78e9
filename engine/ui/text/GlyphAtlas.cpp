/*
 * Packs glyph bitmaps left to right on shelves, and shelves top to bottom, on the newest page. The
 * shelf fields describe the free spot on that page alone, so room left on earlier pages is not
 * used again.
 */
#include "engine/ui/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>

namespace engine::ui {

namespace {
constexpr int kGap = 1;  // empty texels between glyphs so filtering does not bleed
}

const AtlasGlyph* GlyphAtlas::Find(std::uint32_t glyphId) const {
  auto it = glyphs_.find(glyphId);
  return it == glyphs_.end() ? nullptr : &it->second;
}

void GlyphAtlas::NewPage() {
  AtlasPage p;
  p.size = pageSize_;
  p.pixels.assign(static_cast<size_t>(pageSize_) * pageSize_, 0);
  pages_.push_back(std::move(p));
  shelfX_ = shelfY_ = shelfHeight_ = 0;
}

const AtlasGlyph& GlyphAtlas::Add(std::uint32_t glyphId, int width, int height, int pitch,
                                  const std::uint8_t* bitmap, int bearingX, int bearingY) {
  if (const AtlasGlyph* g = Find(glyphId)) return *g;
  width = std::clamp(width, 0, pageSize_ - kGap);
  height = std::clamp(height, 0, pageSize_ - kGap);
  if (pages_.empty()) NewPage();
  // With 1024-texel pages, a 30-wide glyph at shelfX_ 1000 needs 1031, so it opens a shelf below
  // the tallest glyph of this one.
  if (shelfX_ + width + kGap > pageSize_) {
    shelfY_ += shelfHeight_ + kGap;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height + kGap > pageSize_) NewPage();
  AtlasGlyph g;
  g.page = static_cast<int>(pages_.size()) - 1;
  g.x = shelfX_;
  g.y = shelfY_;
  g.width = width;
  g.height = height;
  g.bearingX = bearingX;
  g.bearingY = bearingY;
  AtlasPage& page = pages_.back();
  if (bitmap)
    for (int row = 0; row < height; ++row)
      std::memcpy(&page.pixels[static_cast<size_t>(g.y + row) * pageSize_ + g.x],
                  bitmap + static_cast<std::ptrdiff_t>(row) * pitch, static_cast<size_t>(width));
  ++page.version;
  shelfX_ += width + kGap;
  shelfHeight_ = std::max(shelfHeight_, height);
  // References into an unordered_map survive rehashing, so places returned earlier stay valid as
  // glyphs are added.
  return glyphs_[glyphId] = g;
}

}  // namespace engine::ui
