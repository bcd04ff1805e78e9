#pragma once
// The part of a soldier (or a vehicle) a hit collider belongs to; it selects
// the damage multiplier. Stored as a 32-bit integer.
#include <cstdint>

namespace game {

enum class BodyPart : std::int32_t { Legs = 0, Body = 1, Head = 2, Arms = 3, Vehicle = 4 };

constexpr std::int32_t ToInt(BodyPart b) { return static_cast<std::int32_t>(b); }

}  // namespace game
