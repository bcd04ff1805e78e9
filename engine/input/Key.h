#pragma once
// Keyboard keys by their position on a US layout (a game binds places, not
// letters), named as bindings write them: "w", "space", "leftShift", "1".
#include <string>
#include <string_view>

namespace engine::input {

enum class Key : int {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Enter, Escape, Tab, Backspace, Delete, Insert, Home, End, PageUp, PageDown,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Minus, Equals, LeftBracket, RightBracket, Semicolon, Quote, Comma, Period, Slash,
  Backslash, Backquote,
  Count
};

// "w" -> Key::W, "1" -> Digit1, "leftShift" -> LeftShift; Key::None if unknown.
// Case-insensitive.
Key KeyFromName(std::string_view name);
std::string KeyName(Key key);

}  // namespace engine::input
