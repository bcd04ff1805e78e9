/*
 * Converts float colours to packed 8-bit form, and hex text back to floats.
 */
#include "engine/ui/Color.h"

#include <algorithm>

namespace engine::ui {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Clamping comes first, so out-of-range values cannot spill into the neighbouring bytes; adding
// 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
std::uint32_t Byte(float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }

}  // namespace

std::uint32_t Color::Packed() const {
  return Byte(r) | (Byte(g) << 8) | (Byte(b) << 16) | (Byte(a) << 24);
}

std::optional<Color> ParseHexColor(std::string_view t) {
  if (!t.empty() && t[0] == '#') t.remove_prefix(1);
  if (t.size() != 6 && t.size() != 8) return std::nullopt;
  // Alpha keeps its 1 when only six digits are given, since the loop then fills three components.
  float c[4] = {1, 1, 1, 1};
  for (size_t i = 0; i < t.size() / 2; ++i) {
    const int hi = HexDigit(t[2 * i]), lo = HexDigit(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    c[i] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  return Color{c[0], c[1], c[2], c[3]};
}

}  // namespace engine::ui
