/*
 * Opens a font at one pixel size with FreeType, shares the face with HarfBuzz for shaping, and
 * rasterises glyphs into an atlas on first request.
 */
#include "engine/ui/text/FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

namespace engine::ui {

std::unique_ptr<FontFace> FontFace::Open(FT_LibraryRec_* library, const std::string& path, int faceIndex,
                                         int pixelSize) {
  FT_Face face = nullptr;
  if (!library || FT_New_Face(library, path.c_str(), faceIndex, &face) != 0) return nullptr;
  if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
    // No FontFace owns the face yet, so it is released by hand.
    FT_Done_Face(face);
    return nullptr;
  }
  std::unique_ptr<FontFace> f(new FontFace());
  f->path_ = path;
  f->faceIndex_ = faceIndex;
  f->pixelSize_ = pixelSize;
  f->face_ = face;
  f->hb_ = hb_ft_font_create_referenced(face);
  // The same load flags as in Glyph, so shaped advances match the rendered bitmaps.
  hb_ft_font_set_load_flags(f->hb_, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT);
  // FreeType metrics are in 1/64 pixel: 1216 gives 19. The descender is negative there and is
  // stored as a positive depth.
  f->ascender_ = static_cast<float>(face->size->metrics.ascender) / 64.f;
  f->descender_ = -static_cast<float>(face->size->metrics.descender) / 64.f;
  f->lineHeight_ = static_cast<float>(face->size->metrics.height) / 64.f;
  return f;
}

FontFace::~FontFace() {
  if (hb_) hb_font_destroy(hb_);
  if (face_) FT_Done_Face(face_);  // the HarfBuzz font held its own reference
}

bool FontFace::HasGlyph(char32_t codepoint) const {
  // Index 0 is the font's missing-glyph entry.
  return FT_Get_Char_Index(face_, static_cast<FT_ULong>(codepoint)) != 0;
}

const AtlasGlyph& FontFace::Glyph(std::uint32_t glyphId) {
  if (const AtlasGlyph* g = atlas_.Find(glyphId)) return *g;
  if (FT_Load_Glyph(face_, glyphId, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) != 0 ||
      FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return atlas_.Add(glyphId, 0, 0, 0, nullptr, 0, 0);
  const FT_Bitmap& bm = face_->glyph->bitmap;
  return atlas_.Add(glyphId, static_cast<int>(bm.width), static_cast<int>(bm.rows), bm.pitch, bm.buffer,
                    face_->glyph->bitmap_left, face_->glyph->bitmap_top);
}

}  // namespace engine::ui
