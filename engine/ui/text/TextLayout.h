#pragma once
// Shapes and lays out rich text: right-to-left runs ordered by FriBidi, each
// run of one script and one font shaped by HarfBuzz, lines broken at spaces
// (or between CJK characters) to fit a width, aligned, with marks, strike
// lines and inline sprites placed. Positions are pixels in a box whose
// origin is its top-left corner, y growing downward.
#include <cstdint>
#include <vector>

#include "engine/ui/text/FontLibrary.h"
#include "engine/ui/text/RichText.h"

namespace engine::ui {

enum class HAlign { Left, Center, Right };

struct TextLayoutSettings {
  int pixelSize = 24;
  float boxWidth = 0;   // for alignment (and wrapping)
  bool wrap = false;
  HAlign align = HAlign::Left;
  float lineSpacing = 1;  // multiplies every line's height
};

struct PlacedGlyph {
  FontFace* face = nullptr;
  std::uint32_t glyphId = 0;
  float x = 0, y = 0;  // pen position on the baseline
  Color color;
  int charIndex = 0;   // in RichText::text
};

struct PlacedQuad {
  float x = 0, y = 0, width = 0, height = 0;  // top-left, size
  Color color;
  int sprite = -1;  // for sprites: the sprite index
};

struct TextLayoutResult {
  std::vector<PlacedGlyph> glyphs;
  std::vector<PlacedQuad> marks;    // drawn behind the glyphs
  std::vector<PlacedQuad> strikes;  // drawn over them
  std::vector<PlacedQuad> sprites;
  int lineCount = 0;
  float width = 0;   // widest line
  float height = 0;  // from the top to the last line's descent
  int missingGlyphs = 0;  // characters no font could draw
};

class TextLayout {
 public:
  static TextLayoutResult Layout(const RichText& text, const TextLayoutSettings& settings,
                                 FontLibrary& fonts = FontLibrary::Default());
};

}  // namespace engine::ui
