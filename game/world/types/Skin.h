#pragma once
// Gun skin number. Stored as a 32-bit integer; also part of picture keys
// ("ak47_3").
#include <cstdint>

namespace game {

enum class Skin : std::int32_t {
  None = 0,
  Desert = 1,
  Snow = 2,
  Striped = 3,
  Orange = 4,
  Purple = 5,
  White = 6,
  Gold = 7,
  Red = 8,
};

constexpr std::int32_t ToInt(Skin s) { return static_cast<std::int32_t>(s); }

}  // namespace game
