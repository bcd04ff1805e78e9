#pragma once
// Gun attachment. Stored as a 32-bit integer (loadouts, synchronised fields).
#include <cstdint>

namespace game {

enum class Attachment : std::int32_t { None = 0, RedDot = 1, ACOG = 2, Suppressor = 3 };

constexpr std::int32_t ToInt(Attachment a) { return static_cast<std::int32_t>(a); }

}  // namespace game
