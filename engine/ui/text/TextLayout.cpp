/*
 * Places rich text in a box as positioned glyphs, sprites, highlights and strikes, with y growing
 * downwards. Layout splits the text at line feeds; for each paragraph ShapeParagraph picks
 * direction, script and face per character and shapes the runs, BreakLines chooses the breaks from
 * the advances, and ReorderRuns puts each line's pieces in visual order. Indices are relative to
 * the paragraph until Layout adds p0. An advance is booked on the first character of its cluster,
 * so widths can be summed over character ranges.
 */
#include "engine/ui/text/TextLayout.h"

#include <algorithm>
#include <cmath>

#include <fribidi.h>
#include <hb.h>

namespace engine::ui {
namespace {

struct Run {
  int start = 0, end = 0;  // paragraph indices
  int level = 0;
  hb_script_t script = HB_SCRIPT_LATIN;
  FontFace* face = nullptr;  // nullptr: a sprite
};

struct Shaped {
  std::uint32_t glyph = 0;
  int cluster = 0;
  float advance = 0, dx = 0, dy = 0;
  FontFace* face = nullptr;
  int sprite = -1;
};

struct ShapedRun {
  int level = 0;
  std::vector<Shaped> glyphs;  // visual order within the run
};

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

// Characters between which a line may break without a space.
bool IsCjk(char32_t c) {
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x2FFFF);
}

CjkVariant GuessCjk(const std::u32string& t, CjkVariant preferred) {
  // The first kana or hangul settles the design for the whole text, so Han characters ahead of it
  // follow it too.
  for (char32_t c : t) {
    if (c >= 0x3040 && c <= 0x30FF) return CjkVariant::Japanese;
    if ((c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF)) return CjkVariant::Korean;
  }
  return preferred;
}

hb_language_t LanguageOf(hb_script_t s, CjkVariant cjk) {
  const char* tag = nullptr;
  switch (s) {
    case HB_SCRIPT_ARABIC: tag = "ar"; break;
    case HB_SCRIPT_DEVANAGARI: tag = "hi"; break;
    case HB_SCRIPT_CYRILLIC: tag = "ru"; break;
    case HB_SCRIPT_HANGUL: tag = "ko"; break;
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA: tag = "ja"; break;
    case HB_SCRIPT_HAN:
      tag = cjk == CjkVariant::Japanese ? "ja" : cjk == CjkVariant::Korean ? "ko" : "zh-Hans";
      break;
    default: tag = "en"; break;
  }
  return hb_language_from_string(tag, -1);
}

struct Paragraph {
  const char32_t* p;
  int n;
  int offset;  // of p[0] in the whole text
};

// Splits the paragraph into runs of equal level, script and face, and shapes each one. Runs come
// back in logical order, since lines have to be cut before anything is reordered.
std::vector<ShapedRun> ShapeParagraph(const Paragraph& par, const RichText& text, int px, CjkVariant cjk,
                                      FontLibrary& fonts, std::vector<float>& charAdvance,
                                      std::vector<bool>& clusterStart, bool& rtlParagraph) {
  const int n = par.n;
  std::vector<FriBidiCharType> types(static_cast<size_t>(n));
  std::vector<FriBidiBracketType> brackets(static_cast<size_t>(n));
  std::vector<FriBidiLevel> levels(static_cast<size_t>(n), 0);
  const auto* chars = reinterpret_cast<const FriBidiChar*>(par.p);
  fribidi_get_bidi_types(chars, n, types.data());
  fribidi_get_bracket_types(chars, n, types.data(), brackets.data());
  // ON lets the first strong character decide the paragraph's direction. If fribidi fails, level 0
  // everywhere shapes the text left to right.
  FriBidiParType dir = FRIBIDI_PAR_ON;
  if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &dir, levels.data()))
    std::fill(levels.begin(), levels.end(), 0);
  rtlParagraph = FRIBIDI_IS_RTL(dir);

  // Neutral characters (spaces, digits, punctuation) take the script around them.
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
  std::vector<hb_script_t> scripts(static_cast<size_t>(n), HB_SCRIPT_INVALID);
  // Going forward, a neutral takes the script before it; leading neutrals stay INVALID until the
  // backward pass gives them the script after them. With Arabic letters between a 1 and a 2, the 2
  // becomes Arabic on the first pass and the 1 on the second. Without any letters the result is
  // Latin.
  hb_script_t last = HB_SCRIPT_INVALID;
  for (int i = 0; i < n; ++i) {
    hb_script_t s = hb_unicode_script(uf, par.p[i]);
    if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) s = last;
    else last = s;
    scripts[static_cast<size_t>(i)] = s;
  }
  hb_script_t next = HB_SCRIPT_LATIN;
  for (int i = n - 1; i >= 0; --i) {
    if (scripts[static_cast<size_t>(i)] == HB_SCRIPT_INVALID) scripts[static_cast<size_t>(i)] = next;
    else next = scripts[static_cast<size_t>(i)];
  }

  std::vector<Run> runs;
  for (int i = 0; i < n; ++i) {
    const bool sprite = text.styles[static_cast<size_t>(par.offset + i)].sprite >= 0;
    FontFace* face = sprite ? nullptr : fonts.FaceFor(par.p[i], scripts[static_cast<size_t>(i)], cjk, px);
    const int level = levels[static_cast<size_t>(i)];
    // A sprite gets a run of its own, because its index is read from the run's first character.
    // With no font at all, ordinary characters have a null face too: they become single runs with
    // sprite -1, take a sprite's width, and Layout counts the visible ones as missing glyphs.
    if (runs.empty() || sprite || runs.back().face == nullptr || runs.back().face != face ||
        runs.back().level != level || runs.back().script != scripts[static_cast<size_t>(i)])
      runs.push_back({i, i + 1, level, scripts[static_cast<size_t>(i)], face});
    else
      runs.back().end = i + 1;
  }

  charAdvance.assign(static_cast<size_t>(n), 0.f);
  clusterStart.assign(static_cast<size_t>(n), false);
  std::vector<ShapedRun> out;
  const float spriteAdvance = static_cast<float>(px) * 1.1f;
  hb_buffer_t* buf = hb_buffer_create();
  for (const Run& r : runs) {
    ShapedRun sr;
    sr.level = r.level;
    if (!r.face) {
      Shaped g;
      g.cluster = r.start;
      g.advance = spriteAdvance;
      g.sprite = text.styles[static_cast<size_t>(par.offset + r.start)].sprite;
      sr.glyphs.push_back(g);
    } else {
      hb_buffer_clear_contents(buf);
      // The whole paragraph is context, so letters join across run edges.
      hb_buffer_add_utf32(buf, reinterpret_cast<const std::uint32_t*>(par.p), n,
                          static_cast<unsigned>(r.start), r.end - r.start);
      // Odd levels are right to left, and HarfBuzz returns such a run already in visual order, so
      // later steps move whole runs and leave the glyphs inside alone.
      hb_buffer_set_direction(buf, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
      hb_buffer_set_script(buf, r.script);
      hb_buffer_set_language(buf, LanguageOf(r.script, cjk));
      hb_shape(r.face->hbFont(), buf, nullptr, 0);
      unsigned count = 0;
      hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
      hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &count);
      for (unsigned k = 0; k < count; ++k) {
        Shaped g;
        g.glyph = info[k].codepoint;
        g.cluster = static_cast<int>(info[k].cluster);
        g.advance = static_cast<float>(pos[k].x_advance) / 64.f;
        g.dx = static_cast<float>(pos[k].x_offset) / 64.f;
        g.dy = static_cast<float>(pos[k].y_offset) / 64.f;
        g.face = r.face;
        sr.glyphs.push_back(g);
      }
    }
    for (const Shaped& g : sr.glyphs) {
      if (g.cluster < 0 || g.cluster >= n) continue;
      // Several glyphs of one cluster add up. If f and i join into one 11-pixel glyph, f holds 11
      // and i holds 0 with clusterStart false, so no line can break between them.
      charAdvance[static_cast<size_t>(g.cluster)] += g.advance;
      clusterStart[static_cast<size_t>(g.cluster)] = true;
    }
    out.push_back(std::move(sr));
  }
  hb_buffer_destroy(buf);
  return out;
}

// Lines as [start, end) paragraph indices.
std::vector<std::pair<int, int>> BreakLines(const Paragraph& par, const std::vector<float>& adv,
                                            const std::vector<bool>& clusterStart, float width, bool wrap) {
  std::vector<std::pair<int, int>> lines;
  const int n = par.n;
  // `lastBreak` is the index that would begin the next line, -1 while this line has no
  // opportunity; `w` is the width of [start, i).
  int start = 0, lastBreak = -1;
  float w = 0;
  for (int i = 0; i < n; ++i) {
    const auto ui = static_cast<size_t>(i);
    // Spaces do not force a wrap and may hang past the edge. i > start puts at least one character
    // on a line, however narrow the box.
    if (wrap && width > 0 && i > start && clusterStart[ui] && !IsSpace(par.p[i]) && w + adv[ui] > width) {
      // Without an opportunity the word is cut at i. With "aaa bbb" at 20 pixels a character and
      // width 100, i = 5 would reach 120, so the line ends at 4 and w restarts from the 20 of
      // character 4.
      const int at = lastBreak > start ? lastBreak : i;
      lines.emplace_back(start, at);
      start = at;
      lastBreak = -1;
      w = 0;
      for (int k = start; k < i; ++k) w += adv[static_cast<size_t>(k)];
    }
    w += adv[ui];
    const bool nextStartsCluster = i + 1 >= n || clusterStart[ui + 1];
    // A break goes after the last of several spaces, or on either side of a CJK character, and not
    // inside a cluster.
    if (nextStartsCluster && i + 1 < n &&
        (IsSpace(par.p[i]) || IsCjk(par.p[i]) || IsCjk(par.p[i + 1])) && !IsSpace(par.p[i + 1]))
      lastBreak = i + 1;
  }
  lines.emplace_back(start, n);
  return lines;
}

void ReorderRuns(std::vector<ShapedRun>& runs) {
  if (runs.empty()) return;
  int maxLevel = 0, minOdd = 1000;
  for (auto& r : runs) {
    maxLevel = std::max(maxLevel, r.level);
    if (r.level & 1) minOdd = std::min(minOdd, r.level);
  }
  // Reversing from the highest level down to the lowest odd one nests the flips: levels 1 2 1 for
  // A B C turn B alone, then all three, giving C B A. Without an odd level minOdd stays 1000 and
  // nothing moves.
  for (int lev = maxLevel; lev >= minOdd && lev > 0; --lev) {
    for (size_t i = 0; i < runs.size();) {
      if (runs[i].level < lev) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < runs.size() && runs[j].level >= lev) ++j;
      std::reverse(runs.begin() + static_cast<std::ptrdiff_t>(i), runs.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
}

}  // namespace

TextLayoutResult TextLayout::Layout(const RichText& text, const TextLayoutSettings& s, FontLibrary& fonts) {
  TextLayoutResult result;
  const int px = std::clamp(s.pixelSize, 1, 512);
  FontFace* main = fonts.Face(FontRole::Main, px);
  if (!main) main = fonts.Face(FontRole::Symbols, px);
  const float ascender = main ? main->ascender() : static_cast<float>(px) * 0.9f;
  const float descender = main ? main->descender() : static_cast<float>(px) * 0.25f;
  const float lineHeight = main ? main->lineHeight() : static_cast<float>(px) * 1.2f;
  const CjkVariant cjk = GuessCjk(text.text, fonts.preferredCjk());
  float baseline = 0;
  bool firstLine = true;

  auto advanceLine = [&](float percent) {
    // The first baseline sits one ascender down, whatever the line's percent. Later ones step by
    // the percent of the line being entered: height 20 at 150% and spacing 1 gives 30.
    if (firstLine) {
      baseline = ascender;
      firstLine = false;
    } else {
      baseline += lineHeight * percent / 100.f * s.lineSpacing;
    }
    ++result.lineCount;
  };

  const int total = static_cast<int>(text.text.size());
  if (total == 0 || text.styles.size() != text.text.size()) return result;
  int p0 = 0;
  // The <= gives text ending in a line feed a last, empty paragraph: for an 'a' and a line feed,
  // total is 2 and p0 reaches 2.
  while (p0 <= total) {
    int p1 = p0;
    while (p1 < total && text.text[static_cast<size_t>(p1)] != U'\n') ++p1;
    const Paragraph par{text.text.data() + p0, p1 - p0, p0};
    if (par.n == 0) {
      // An empty line (between two line feeds, or after the last) still takes its height.
      advanceLine(text.styles[static_cast<size_t>(std::min(p0, total - 1))].lineHeight);
      p0 = p1 + 1;
      continue;
    }
    std::vector<float> adv;
    std::vector<bool> clusterStart;
    bool rtl = false;
    std::vector<ShapedRun> shaped = ShapeParagraph(par, text, px, cjk, fonts, adv, clusterStart, rtl);

    for (auto [ls, le] : BreakLines(par, adv, clusterStart, s.boxWidth, s.wrap)) {
      advanceLine(text.styles[static_cast<size_t>(p0 + ls)].lineHeight);
      std::vector<ShapedRun> lineRuns;
      // The glyphs are dealt out to lines by cluster, not shaped again, so letters keep the forms
      // they had in the whole paragraph.
      for (const ShapedRun& r : shaped) {
        ShapedRun part{r.level, {}};
        for (const Shaped& g : r.glyphs)
          if (g.cluster >= ls && g.cluster < le) part.glyphs.push_back(g);
        if (!part.glyphs.empty()) lineRuns.push_back(std::move(part));
      }
      ReorderRuns(lineRuns);
      float full = 0, trailing = 0;
      for (int i = ls; i < le; ++i) full += adv[static_cast<size_t>(i)];
      for (int i = le - 1; i >= ls && IsSpace(par.p[i]); --i) trailing += adv[static_cast<size_t>(i)];
      const float visible = full - trailing;
      float x = 0;
      if (s.align == HAlign::Center) x = (s.boxWidth - visible) / 2;
      else if (s.align == HAlign::Right) x = s.boxWidth - visible;
      // Right-aligned in a 200 box with 150 visible and 5 trailing, x goes from 50 to 45, so the
      // text itself still ends at 200.
      if (rtl) x -= trailing;  // an RTL line's trailing spaces sit on its left
      result.width = std::max(result.width, visible);

      // Marks and strikes follow the glyphs in visual order, one segment per stretch.
      int markId = -1;
      float markStart = 0;
      bool striking = false;
      float strikeStart = 0;
      Color strikeColor;
      float pen = x;
      auto closeMark = [&](float end) {
        if (markId < 0) return;
        const MarkStyle& m = text.marks[static_cast<size_t>(markId)];
        result.marks.push_back({markStart - m.padLeft, baseline - ascender - m.padTop,
                                end - markStart + m.padLeft + m.padRight,
                                ascender + descender + m.padTop + m.padBottom, m.color, -1});
        markId = -1;
      };
      auto closeStrike = [&](float end) {
        if (!striking) return;
        const float thick = std::max(1.f, std::round(static_cast<float>(px) / 14.f));
        result.strikes.push_back({strikeStart, baseline - static_cast<float>(px) * 0.3f - thick / 2,
                                  end - strikeStart, thick, strikeColor, -1});
        striking = false;
      };
      for (const ShapedRun& r : lineRuns) {
        for (const Shaped& g : r.glyphs) {
          const int ci = p0 + g.cluster;
          const CharStyle& st = text.styles[static_cast<size_t>(ci)];
          if (st.mark != markId) {
            closeMark(pen);
            if (st.mark >= 0) markId = st.mark, markStart = pen;
          }
          if (st.strike != striking) {
            closeStrike(pen);
            // The stretch keeps its first glyph's colour, even if the colour changes along it.
            if (st.strike) striking = true, strikeStart = pen, strikeColor = st.color;
          }
          if (g.sprite >= 0) {
            const float size = static_cast<float>(px);
            // The advance is 1.1 times the size, so 20-pixel text leaves 1 pixel on each side; the
            // icon reaches 0.85 of its size above the baseline.
            result.sprites.push_back({pen + (g.advance - size) / 2, baseline - size * 0.85f, size, size,
                                      st.color, g.sprite});
          } else {
            const char32_t c = text.text[static_cast<size_t>(ci)];
            if (g.glyph == 0 && !IsSpace(c) && c >= 0x20) ++result.missingGlyphs;
            // HarfBuzz offsets point up and y here grows down, hence the minus.
            result.glyphs.push_back({g.face, g.glyph, pen + g.dx, baseline - g.dy, st.color, ci});
          }
          pen += g.advance;
        }
      }
      closeMark(pen);
      closeStrike(pen);
    }
    p0 = p1 + 1;
  }
  result.height = result.lineCount > 0 ? baseline + descender : 0;
  return result;
}

}  // namespace engine::ui
