/*
 * Turns tagged UTF-8 into code points with one style each, and converts between UTF-8 and code
 * points. ParseRichText decodes first, then walks the characters with a State holding the open
 * tags; ApplyTag changes that state or, for a sprite, appends a character itself. A tag that is
 * refused leaves state and output untouched and comes out as ordinary text.
 */
#include "engine/ui/text/RichText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace engine::ui {
namespace {

// The whole string has to be one finite number apart from outer spaces: "12px" and "inf" both
// fail.
bool ParseFloat(std::string_view s, float& out) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Open tags as stacks, the innermost last. ParseRichText puts the base colour and 100% at the
// bottom and the closers do not pop those, so back() has a value even after stray closers; an
// empty `marks` means no highlight.
struct State {
  std::vector<Color> colors;
  std::vector<int> marks;
  std::vector<float> lineHeights;
  int strike = 0;
};

// Applies one tag (the text between < and >); false when it is not a tag we know.
bool ApplyTag(std::string_view tag, State& st, RichText& out) {
  auto value = [&](std::string_view name) -> std::string_view {
    // Skips the name and its '='; callers have matched both with starts_with.
    return tag.substr(name.size() + 1);
  };
  if (tag == "s") return ++st.strike, true;
  if (tag == "/s") return st.strike = std::max(0, st.strike - 1), true;
  if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "u" || tag == "/u") return true;
  if (tag == "/color") {
    if (st.colors.size() > 1) st.colors.pop_back();
    return true;
  }
  if (tag == "/mark") {
    if (!st.marks.empty()) st.marks.pop_back();
    return true;
  }
  if (tag == "/line-height") {
    if (st.lineHeights.size() > 1) st.lineHeights.pop_back();
    return true;
  }
  if (tag.starts_with("color=")) {
    auto c = ParseHexColor(Unquote(value("color")));
    if (!c) return false;
    st.colors.push_back(*c);
    return true;
  }
  if (tag.starts_with("line-height=")) {
    std::string_view v = Unquote(value("line-height"));
    float f;
    // The percent sign is required: "150%" pushes 150, "150" is refused.
    if (!v.ends_with('%') || !ParseFloat(v.substr(0, v.size() - 1), f) || f < 0 || f > 10000) return false;
    st.lineHeights.push_back(f);
    return true;
  }
  if (tag.starts_with("sprite=")) {
    std::string_view v = Unquote(value("sprite"));
    int index = -1;
    auto r = std::from_chars(v.data(), v.data() + v.size(), index);
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || index < 0) return false;
    CharStyle s;
    s.color = Color::White().WithAlpha(st.colors.back().a);  // icons keep their own colours
    s.strike = st.strike > 0;
    s.mark = st.marks.empty() ? -1 : st.marks.back();
    s.lineHeight = st.lineHeights.back();
    s.sprite = index;
    // Text and styles grow together here as in ParseRichText, since a style is looked up by its
    // character's index.
    out.text.push_back(RichText::kSpriteChar);
    out.styles.push_back(s);
    return true;
  }
  if (tag.starts_with("mark=")) {
    std::string_view rest = value("mark");
    const size_t space = rest.find(' ');
    auto c = ParseHexColor(Unquote(rest.substr(0, space)));
    if (!c) return false;
    MarkStyle m{*c};
    if (space != std::string_view::npos) {
      std::string_view attr = rest.substr(space + 1);
      while (!attr.empty() && attr.front() == ' ') attr.remove_prefix(1);
      if (!attr.starts_with("padding=")) return false;
      std::string_view pad = Unquote(attr.substr(8));
      float p[4] = {0, 0, 0, 0};
      // Exactly four numbers pass: "8,4,2" runs out of commas at i = 2 and "1,2,3,4,5" still has
      // one at i = 3, and both are refused.
      for (int i = 0; i < 4; ++i) {
        const size_t comma = pad.find(',');
        if (!ParseFloat(pad.substr(0, comma), p[i])) return false;
        if (comma == std::string_view::npos) {
          if (i != 3) return false;
          pad = {};
        } else {
          if (i == 3) return false;
          pad = pad.substr(comma + 1);
        }
      }
      // Padding beyond a screen's size is a typo or mischief: keep it bounded.
      for (float& v : p) v = std::clamp(v, -1000.f, 1000.f);
      m.padLeft = p[0], m.padRight = p[1], m.padTop = p[2], m.padBottom = p[3];
    }
    out.marks.push_back(m);
    // The index, not the colour, is kept, so two neighbouring tags of one colour remain separate
    // highlights.
    st.marks.push_back(static_cast<int>(out.marks.size()) - 1);
    return true;
  }
  return false;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length; 0 means a stray continuation byte or no valid
    // lead. E2 82 AC yields 4 bits, then 6 and 6, giving U+20AC.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      // Stepping one byte, not `len`, keeps what follows a broken sequence: E2 41 42 gives U+FFFD,
      // 'A', 'B'.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(len);
  }
  return out;
}

// Splits the code point into 6-bit groups from the top: U+00E9 becomes C3 A9.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

RichText ParseRichText(std::string_view utf8, const Color& base, bool parseTags) {
  RichText out;
  const std::u32string text = DecodeUtf8(utf8);
  State st;
  st.colors.push_back(base);
  st.lineHeights.push_back(100);
  out.text.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (parseTags && text[i] == U'<') {
      const size_t close = text.find(U'>', i + 1);
      // Tags are short ASCII; a long or non-ASCII span is text.
      if (close != std::u32string::npos && close - i < 128) {
        std::string tag;
        bool ascii = true;
        for (size_t k = i + 1; k < close; ++k) {
          if (text[k] >= 0x80) ascii = false;
          tag += static_cast<char>(text[k]);
        }
        if (ascii && ApplyTag(tag, st, out)) {
          // The loop's own ++i then steps over the '>'.
          i = close;
          continue;
        }
      }
    }
    // A '<' that starts no tag is added alone and the scan goes on right behind it, so "<<s>x"
    // shows one '<' and then strikes the x.
    CharStyle s;
    s.color = st.colors.back();
    s.strike = st.strike > 0;
    s.mark = st.marks.empty() ? -1 : st.marks.back();
    s.lineHeight = st.lineHeights.back();
    out.text.push_back(text[i]);
    out.styles.push_back(s);
  }
  return out;
}

}  // namespace engine::ui
