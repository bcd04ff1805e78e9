// Player text made safe for other players' screens and for log lines.
#include <gtest/gtest.h>

#include "game/localisation/PlayerText.h"

using game::PlayerText;

TEST(PlayerText, HostileTextLosesControlsTagsAndBrokenBytes) {
  // Removing a control byte leaves the printable rest, so an escape sequence stays behind as
  // harmless-looking text such as [2J. The cap counts bytes after cleaning: 63 letters plus a
  // two-byte character would make 65, so that character is dropped whole and 63 remain.
  struct Case {
    const char* what;
    std::string in, out;
  } cases[] = {
      {"terminal escapes", "\x1b[2J\x1b[31mEvil\x07", "[2J[31mEvil"},
      {"line breaks and tabs", "Bob\r\nAdmin:\tbanned", "BobAdmin:banned"},
      {"colour tags", "<color=#FF0000>Red</color>", "Red"},
      {"a tag hiding the rest", "<alpha=#00>ghost<size=0>", "ghost"},
      {"nested brackets", "<<b>b>", "b"},
      {"a tag split by a control character", "<col\x01or=#000000>x", "x"},
      {"stray brackets", "a>b<c", "abc"},
      {"C1 control (8-bit escape)", "\xC2\x9B" "31mX", "31mX"},
      {"raw 8-bit escape byte", "\x9B" "31mX", "31mX"},
      {"overlong slash and a cut sequence", "\xC0\xAFok\xE2\x82", "ok"},
      {"right-to-left override", "Bob\xE2\x80\xAE" "evil", "Bobevil"},
      {"unmatched marker", "Bob`s", "Bobs"},
      {"markers kept in pairs", "`Player` `x", "`Player` x"},
      {"letters and emoji", "Zo\xC3\xAB \xF0\x9F\xA6\x8A", "Zo\xC3\xAB \xF0\x9F\xA6\x8A"},
      {"cap on a character boundary", std::string(63, 'a') + "\xC3\xA9", std::string(63, 'a')},
      {"cap after cleaning", "<b>" + std::string(64, 'a') + "</b>", std::string(64, 'a')},
  };
  for (const Case& c : cases) {
    const std::string once = PlayerText::Clean(c.in, 64);
    EXPECT_EQ(once, c.out) << c.what;
    // Text may pass through cleaning more than once, so a second pass must change nothing. It
    // would, if removing one part joined the rest into a new tag.
    EXPECT_EQ(PlayerText::Clean(once, 64), once) << c.what << ": cleaning again changes it";
  }
}

// Unlike Clean, this loses nothing: a control or broken byte becomes \x and two hex digits, and
// tags stay. A backslash is doubled, so typed text that looks like an escape cannot be mistaken
// for a real one.
TEST(PlayerText, LogLinesShowControlsAndBrokenBytesEscaped) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
      {"a\nb\r", "a\\x0ab\\x0d"},
      {"back\\slash", "back\\\\slash"},
      {"\xff\xC2\x9B", "\\xff\\xc2\\x9b"},
      {"Zo\xC3\xAB <b>", "Zo\xC3\xAB <b>"},
  };
  for (const Case& c : cases) EXPECT_EQ(PlayerText::ForLog(c.in), c.out) << c.in;
}
