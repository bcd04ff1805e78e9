#pragma once
// One font file (face index for collections) at one pixel size: FreeType for
// glyph bitmaps and metrics, a HarfBuzz font for shaping, and the glyph
// atlas its bitmaps go into.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/ui/text/GlyphAtlas.h"

struct FT_FaceRec_;
struct FT_LibraryRec_;
struct hb_font_t;

namespace engine::ui {

class FontFace {
 public:
  // nullptr when the file cannot be opened as a font.
  static std::unique_ptr<FontFace> Open(FT_LibraryRec_* library, const std::string& path, int faceIndex,
                                        int pixelSize);
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return path_; }
  int faceIndex() const { return faceIndex_; }
  int pixelSize() const { return pixelSize_; }
  bool HasGlyph(char32_t codepoint) const;
  // Line metrics in pixels (ascender up, descender down, both positive).
  float ascender() const { return ascender_; }
  float descender() const { return descender_; }
  float lineHeight() const { return lineHeight_; }

  // The glyph's bitmap in the atlas, rendered on first use.
  const AtlasGlyph& Glyph(std::uint32_t glyphId);
  GlyphAtlas& atlas() { return atlas_; }
  const GlyphAtlas& atlas() const { return atlas_; }
  hb_font_t* hbFont() const { return hb_; }

 private:
  FontFace() = default;

  std::string path_;
  int faceIndex_ = 0;
  int pixelSize_ = 0;
  FT_FaceRec_* face_ = nullptr;
  hb_font_t* hb_ = nullptr;
  float ascender_ = 0, descender_ = 0, lineHeight_ = 0;
  GlyphAtlas atlas_;
};

}  // namespace engine::ui
