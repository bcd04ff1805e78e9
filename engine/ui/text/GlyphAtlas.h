#pragma once
// Glyph bitmaps of one font at one size packed into 8-bit coverage pages
// (shelf packing). Pages are added when one is full; `version` changes
// whenever pixels change so the renderer knows to upload again.
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <vector>

namespace engine::ui {

struct AtlasGlyph {
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;  // in the page, pixels (y down)
  int bearingX = 0, bearingY = 0;           // bitmap's top-left from the pen, y up
};

struct AtlasPage {
  int size = 0;
  std::vector<std::uint8_t> pixels;  // size * size coverage, rows top to bottom
  std::uint32_t version = 0;
};

class GlyphAtlas {
 public:
  explicit GlyphAtlas(int pageSize = 1024) : pageSize_(pageSize) {}

  const AtlasGlyph* Find(std::uint32_t glyphId) const;
  // Copies a bitmap in (rows top to bottom, `pitch` bytes apart) and returns
  // its place. A glyph wider than a page is clipped to the page.
  const AtlasGlyph& Add(std::uint32_t glyphId, int width, int height, int pitch,
                        const std::uint8_t* bitmap, int bearingX, int bearingY);

  // A deque: pages stay put while new ones are added mid-frame.
  const std::deque<AtlasPage>& pages() const { return pages_; }
  int glyphCount() const { return static_cast<int>(glyphs_.size()); }

 private:
  void NewPage();

  int pageSize_;
  std::deque<AtlasPage> pages_;
  std::unordered_map<std::uint32_t, AtlasGlyph> glyphs_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace engine::ui
