#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/ui/text/TextLayout.h"

using namespace engine::ui;

namespace {

TextLayoutResult Lay(const std::string& s, TextLayoutSettings settings = {}) {
  return TextLayout::Layout(ParseRichText(s, Color::White()), settings);
}

const PlacedGlyph* GlyphOfChar(const TextLayoutResult& r, int charIndex) {
  for (const auto& g : r.glyphs)
    if (g.charIndex == charIndex) return &g;
  return nullptr;
}

}  // namespace

TEST(TextLayout, EveryScriptFindsItsGlyphs) {
  const char* samples[] = {
      "Host Game",                 // Latin
      "Tiếng Việt: Chơi ngay",     // Latin with stacked diacritics
      "Начать игру",               // Cyrillic
      "Почати гру",                // Ukrainian
      "استضافة لعبة",              // Arabic
      "खेल की मेज़बानी करें",          // Devanagari
      "主持游戏",                  // Chinese
      "ゲームをホストする",        // Japanese
      "게임 호스트",               // Korean
      "Zażółć gęślą jaźń ∞ / ∞",   // Polish and the symbols the HUD uses
  };
  for (const char* s : samples) {
    const TextLayoutResult r = Lay(s);
    EXPECT_EQ(r.missingGlyphs, 0) << s;
    EXPECT_FALSE(r.glyphs.empty()) << s;
    for (const auto& g : r.glyphs) EXPECT_NE(g.glyphId, 0u) << s;
    EXPECT_GT(r.width, 0) << s;
  }
}

TEST(TextLayout, HanTakesTheDesignOfTheLanguage) {
  // Kana mark a Japanese text; without them the library's preference decides.
  auto faceOf = [](const std::string& s) { return Lay(s).glyphs.at(0).face; };
  FontLibrary& fonts = FontLibrary::Default();
  EXPECT_EQ(faceOf("参加する"), fonts.Face(FontRole::CjkJapanese, 24));
  EXPECT_EQ(faceOf("게임 参加"), fonts.Face(FontRole::CjkKorean, 24));
  EXPECT_EQ(faceOf("参加"), fonts.Face(FontRole::CjkSimplified, 24));
  fonts.SetPreferredCjk(CjkVariant::Japanese);
  EXPECT_EQ(faceOf("参加"), fonts.Face(FontRole::CjkJapanese, 24));
  fonts.SetPreferredCjk(CjkVariant::Simplified);
}

TEST(TextLayout, ArabicJoinsAndRunsRightToLeft) {
  // A letter inside a word takes a different (joined) form than alone.
  const TextLayoutResult alone = Lay("ب");
  const TextLayoutResult word = Lay("ببب");
  ASSERT_EQ(word.glyphs.size(), 3u);
  EXPECT_NE(GlyphOfChar(word, 1)->glyphId, alone.glyphs[0].glyphId);
  EXPECT_NE(GlyphOfChar(word, 0)->glyphId, GlyphOfChar(word, 2)->glyphId);  // initial vs final form
  // The first letter in reading order is the rightmost.
  EXPECT_GT(GlyphOfChar(word, 0)->x, GlyphOfChar(word, 2)->x);

  // Mixed: Latin stays left to right inside an Arabic line.
  const TextLayoutResult mixed = Lay("لعبة AB");
  EXPECT_LT(GlyphOfChar(mixed, 5)->x, GlyphOfChar(mixed, 6)->x);
  EXPECT_LT(GlyphOfChar(mixed, 6)->x, GlyphOfChar(mixed, 0)->x);  // the Arabic word is on the right
}

TEST(TextLayout, DevanagariIsShaped) {
  // The vowel sign i is written before the consonant it follows: कि.
  const TextLayoutResult r = Lay("कि");
  ASSERT_FALSE(r.glyphs.empty());
  EXPECT_EQ(r.missingGlyphs, 0);
  // Both code points form one cluster; the matra glyph comes first visually.
  ASSERT_EQ(r.glyphs.size(), 2u);
  EXPECT_LE(r.glyphs[0].x, r.glyphs[1].x);
  EXPECT_NE(r.glyphs[0].glyphId, Lay("क").glyphs[0].glyphId);
}

TEST(TextLayout, RichTextTagsColourStrikeMarkAndSprite) {
  TextLayoutSettings set;
  set.pixelSize = 20;
  const TextLayoutResult r = Lay("a<color=#FF0000>b</color>c <s>dd</s> <sprite=12>", set);
  ASSERT_EQ(r.sprites.size(), 1u);
  EXPECT_EQ(r.sprites[0].sprite, 12);
  EXPECT_EQ(GlyphOfChar(r, 1)->color, (Color{1, 0, 0, 1}));
  EXPECT_EQ(GlyphOfChar(r, 2)->color, Color::White());
  ASSERT_EQ(r.strikes.size(), 1u);
  // The strike covers exactly the two struck letters.
  EXPECT_FLOAT_EQ(r.strikes[0].x, GlyphOfChar(r, 4)->x);
  EXPECT_GT(r.strikes[0].x + r.strikes[0].width, GlyphOfChar(r, 5)->x);
  EXPECT_LT(r.strikes[0].x + r.strikes[0].width, r.sprites[0].x);

  const TextLayoutResult m = Lay("<mark=#00000026 padding=\"20,20,10,10\">hi</mark>", set);
  ASSERT_EQ(m.marks.size(), 1u);
  EXPECT_NEAR(m.marks[0].color.a, 0x26 / 255.f, 1e-6f);
  EXPECT_FLOAT_EQ(m.marks[0].x, -20);
  EXPECT_GT(m.marks[0].width, 40);
  EXPECT_EQ(m.glyphs.size(), 2u);
}

TEST(TextLayout, LineFeedsLineHeightAndUnknownTags) {
  const TextLayoutResult plain = Lay("a\nb");
  const TextLayoutResult tall = Lay("<line-height=200%>a\nb");
  ASSERT_EQ(plain.lineCount, 2);
  const float step = plain.glyphs[1].y - plain.glyphs[0].y;
  EXPECT_GT(step, 0);
  EXPECT_NEAR(tall.glyphs[1].y - tall.glyphs[0].y, 2 * step, 0.01f);
  // Unknown or malformed tags are text.
  EXPECT_EQ(ParseRichText("<blink>", Color::White()).text, U"<blink>");
  EXPECT_EQ(ParseRichText("<color=#12>x", Color::White()).text, U"<color=#12>x");
  EXPECT_EQ(ParseRichText("<sprite=-1>", Color::White()).text, U"<sprite=-1>");
  EXPECT_EQ(ParseRichText("a<", Color::White()).text, U"a<");
  EXPECT_EQ(Lay("").lineCount, 0);
  EXPECT_EQ(Lay("x\n").lineCount, 2);
}

TEST(TextLayout, WrapsAtSpacesAndBetweenCjkCharacters) {
  TextLayoutSettings set;
  set.wrap = true;
  set.boxWidth = 120;
  for (const char* s : {"several short words that cannot fit", "我们在地图上进行了一场非常长的比赛"}) {
    const TextLayoutResult r = Lay(s, set);
    EXPECT_GT(r.lineCount, 1) << s;
    EXPECT_LE(r.width, 120.f) << s;
  }
  // A word never splits at a space boundary it does not have.
  set.boxWidth = 1;
  EXPECT_EQ(Lay("one", set).lineCount, 3);  // forced breaks between letters
  set.align = HAlign::Right;
  set.boxWidth = 300;
  set.wrap = false;
  const TextLayoutResult right = Lay("end", set);
  EXPECT_NEAR(right.glyphs.back().x + 20, 300, 20);
}

// Texts that come from other players (names, chat, the host's feed) must
// never break the layout, whatever they hold.
TEST(TextLayout, HostileTextLaysOutSafely) {
  std::string nested;
  for (int i = 0; i < 2000; ++i) nested += "<s><color=#FF00FF><mark=#00000080>";
  const std::string cases[] = {
      "</color></mark></s></line-height>",
      "<color=#FFFFFF",
      "<sprite=99999999999999999999>",
      "<line-height=99999999%>a\nb",
      "<mark=#000000FF padding=\"1e30,-1e30,5,5\">x</mark>",
      "<mark=#000000FF padding=\"nan,1,1,1\">shown as text</mark>",
      std::string("\xff\xfe\xc3\x28 \xe2\x82 \xf0\x9f\x98"),
      "\u202E reversed \u202C \u2067isolate\u2069 \u200D\u200C",
      "\u0301\u0301\u0301 \u093F alone",
      "😀 🚀 emoji",
      std::string(5000, 'W'),
      "\n\n\n\n",
      nested,
  };
  TextLayoutSettings set;
  set.wrap = true;
  set.boxWidth = 200;
  for (const std::string& s : cases) {
    const TextLayoutResult r = Lay(s, set);
    EXPECT_GE(r.lineCount, 0);
    EXPECT_TRUE(std::isfinite(r.height)) << s.substr(0, 40);
    for (const auto& m : r.marks) EXPECT_TRUE(std::isfinite(m.x) && std::isfinite(m.width)) << s.substr(0, 40);
  }
}
