#pragma once
// Text that players send (names, later chat) reaches other players' screens,
// the boards, the feed and the server's log. Clean makes it safe to show;
// ForLog makes any text safe to put on a log line.
#include <cstddef>
#include <string>
#include <string_view>

namespace game {

class PlayerText {
 public:
  // The text with invalid UTF-8, control characters (C0, DEL, C1, the
  // bidirectional overrides and isolates, the line and paragraph separators)
  // and rich-text tag syntax (every "<...>" and every other '<' or '>')
  // removed, cut to at most maxBytes on a character boundary, and without a
  // trailing unmatched translation-marker backtick (it would pair with the
  // host's own markers). Cleaning a clean text changes nothing.
  static std::string Clean(std::string_view text, std::size_t maxBytes);

  // The text for a log line: printable characters as they are, a backslash
  // as "\\", control characters and bytes that are not UTF-8 as "\xNN" (one
  // per byte), so a log line cannot carry terminal escapes or line breaks.
  static std::string ForLog(std::string_view text);
};

}  // namespace game
