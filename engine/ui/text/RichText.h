#pragma once
// Parses the interface's rich-text tags into plain text plus a style per
// character:
//   <color=#RRGGBB[AA]> ... </color>      colour (nests)
//   <mark=#RRGGBBAA padding="l,r,t,b"> ... </mark>   a highlight behind the text
//   <line-height=N%> ... </line-height>   line spacing of the lines that follow
//   <sprite=N>                            an inline icon (sprite N of the sheet)
//   <s> ... </s>                          strike-through
//   <b> <i> <u> and their closers are accepted and ignored.
// Anything else in angle brackets is shown as written.
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Color.h"

namespace engine::ui {

struct MarkStyle {
  Color color;
  float padLeft = 0, padRight = 0, padTop = 0, padBottom = 0;
};

struct CharStyle {
  Color color;
  bool strike = false;
  int mark = -1;             // index into RichText::marks, or -1
  float lineHeight = 100;    // percent
  int sprite = -1;           // sprite index when the character is U+FFFC
};

struct RichText {
  static constexpr char32_t kSpriteChar = 0xFFFC;
  std::u32string text;
  std::vector<CharStyle> styles;  // one per character of `text`
  std::vector<MarkStyle> marks;
};

RichText ParseRichText(std::string_view utf8, const Color& baseColor, bool parseTags = true);
// UTF-8 to code points; malformed bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine::ui
