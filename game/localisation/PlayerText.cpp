/*
 * Filters and escapes text that came from players. Both public methods walk the input one UTF-8
 * sequence at a time through Decode and classify each code point with IsControl. Clean drops what
 * is unwanted, then strips tags, cuts to length and balances the markers, in that order; ForLog
 * drops nothing and writes such bytes as escapes instead.
 */
#include "game/localisation/PlayerText.h"

#include <cstdint>

#include "game/localisation/Translator.h"

namespace game {

namespace {

// Length of the well-formed UTF-8 sequence at text[i] and its code point;
// 0 when the bytes there are not one (stray continuation byte, overlong
// form, surrogate, beyond U+10FFFF, cut short).
std::size_t Decode(std::string_view text, std::size_t i, char32_t* cp) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
  const unsigned char lead = b(0);
  std::size_t len = 0;
  // min is the smallest code point that needs a sequence of this length; a smaller result means an
  // overlong form.
  char32_t v = 0, min = 0;
  if (lead < 0x80) {
    *cp = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    len = 2, v = lead & 0x1F, min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3, v = lead & 0x0F, min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4, v = lead & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  // Must come before the loop, which reads up to len - 1 bytes past the lead.
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((b(k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits. For E2 82 AC, v goes from 2 to 0x82 and then to
    // 0x20AC, the euro sign.
    v = (v << 6) | (b(k) & 0x3F);
  }
  if (v < min || v > 0x10FFFF || (v >= 0xD800 && v <= 0xDFFF)) return 0;
  *cp = v;
  return len;
}

bool IsControl(char32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||  // C0, DEL, C1
         (cp >= 0x202A && cp <= 0x202E) ||            // bidirectional embeddings and overrides
         (cp >= 0x2066 && cp <= 0x2069) ||            // bidirectional isolates
         cp == 0x2028 || cp == 0x2029;                // line and paragraph separators
}

// Removes every "<...>" (no '<' or '>' inside) and every other '<' or '>'.
std::string WithoutTags(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '>') continue;
    if (c != '<') {
      out += c;
      continue;
    }
    // Searching for either bracket finds the innermost pair: in "<a<b>" the first '<' is dropped
    // alone, "a" stays and "<b>" goes as a tag. With no closing '>' only the '<' is lost and the
    // text after it is kept.
    const std::size_t end = text.find_first_of("<>", i + 1);
    if (end != std::string::npos && text[end] == '>') i = end;
  }
  return out;
}

}  // namespace

std::string PlayerText::Clean(std::string_view text, std::size_t maxBytes) {
  std::string visible;
  visible.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t len = Decode(text, i, &cp);
    // Skip a single byte, not a guessed length, so that a valid character right after a broken one
    // is still found.
    if (len == 0) {
      ++i;
      continue;
    }
    if (!IsControl(cp)) visible.append(text.substr(i, len));
    i += len;
  }
  // Tags go after the control characters, since removing a control character can bring the parts
  // of a tag together. They go before the cut, so that they don't use up maxBytes.
  std::string out = WithoutTags(visible);
  if (out.size() > maxBytes) {
    // out[cut] is the first byte to be dropped; while it is a continuation byte, the cut would
    // split a character. With "é" (C3 A9) and maxBytes 1, cut moves back to 0 and the result is
    // empty.
    std::size_t cut = maxBytes;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  // Counted after the cut, which may have taken away a closing marker. With an odd count the last
  // one is removed: "a`b`c`d" becomes "a`b`cd".
  std::size_t markers = 0;
  for (char c : out) markers += c == Translator::kMarker;
  if (markers % 2 == 1) out.erase(out.rfind(Translator::kMarker), 1);
  return out;
}

std::string PlayerText::ForLog(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  const auto escape = [&](unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
  };
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t len = Decode(text, i, &cp);
    if (len == 0) {
      escape(static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    // Doubling the backslash keeps a typed "\x0a" distinguishable from an escaped line feed.
    if (cp == '\\') {
      out += "\\\\";
    } else if (IsControl(cp)) {
      for (std::size_t k = 0; k < len; ++k) escape(static_cast<unsigned char>(text[i + k]));
    } else {
      out.append(text.substr(i, len));
    }
    i += len;
  }
  return out;
}

}  // namespace game
