#pragma once
// Kind of vehicle a vehicle placement creates. Stored as a 32-bit integer.
#include <cstdint>

namespace game {

enum class TankType : std::int32_t { Sherman = 0, Mustang = 1 };

constexpr std::int32_t ToInt(TankType t) { return static_cast<std::int32_t>(t); }

}  // namespace game
