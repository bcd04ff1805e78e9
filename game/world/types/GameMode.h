#pragma once
// Mode of a match. Stored as a 32-bit integer in synchronised fields, remote
// calls and the player data store, so the values never change.
#include <cstdint>

namespace game {

enum class GameMode : std::int32_t { TDM = 0, FFA = 1, Survival = 2 };

constexpr std::int32_t ToInt(GameMode m) { return static_cast<std::int32_t>(m); }

}  // namespace game
