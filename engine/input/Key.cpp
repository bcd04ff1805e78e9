/*
 * Converts between Key values and the names bindings use, through one table indexed by the enum,
 * so both directions share the same spelling.
 */
#include "engine/input/Key.h"

#include <array>
#include <cctype>

namespace engine::input {
namespace {

// The order must match the Key enum entry by entry: index 27 is "0" and Key::Digit0. The size
// comes from Key::Count, so a forgotten name still compiles and shifts later names or leaves an
// empty one at the end.
constexpr std::array<std::string_view, static_cast<int>(Key::Count)> kNames = {
    "none",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "space", "enter", "escape", "tab", "backspace", "delete", "insert", "home", "end",
    "pageUp", "pageDown",
    "leftShift", "rightShift", "leftCtrl", "rightCtrl", "leftAlt", "rightAlt",
    "upArrow", "downArrow", "leftArrow", "rightArrow",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
    "minus", "equals", "leftBracket", "rightBracket", "semicolon", "quote", "comma",
    "period", "slash", "backslash", "backquote",
};

// The unsigned char casts matter: tolower is undefined for negative char values.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

Key KeyFromName(std::string_view name) {
  // Accepts the enum's spelling too: "Digit5" is cut to "5" and then found in the table.
  if (name.size() == 6 && EqualsIgnoreCase(name.substr(0, 5), "digit")) name = name.substr(5);
  for (int i = 1; i < static_cast<int>(Key::Count); ++i)
    if (EqualsIgnoreCase(kNames[i], name)) return static_cast<Key>(i);
  return Key::None;
}

std::string KeyName(Key key) {
  const int i = static_cast<int>(key);
  if (i < 0 || i >= static_cast<int>(Key::Count)) return "none";
  return std::string(kNames[i]);
}

}  // namespace engine::input
