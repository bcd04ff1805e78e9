#pragma once
// An interface colour, components in [0, 1].
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine::ui {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  bool operator==(const Color&) const = default;
  Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }
  // Packed as bytes R, G, B, A in memory order.
  std::uint32_t Packed() const;

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

// "#RRGGBB" or "#RRGGBBAA" (the '#' optional); nullopt when malformed.
std::optional<Color> ParseHexColor(std::string_view text);

}  // namespace engine::ui
