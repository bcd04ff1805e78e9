#pragma once
// The closed sets among the soldier's command and call arguments. Each
// travels as an int32; a value outside its set makes the message malformed,
// so the connection that sent it is dropped before any handler runs.
#include <cstdint>

#include "engine/net/NetTraits.h"
#include "game/world/types/GameMode.h"
#include "game/world/types/Perk.h"

template <>
struct engine::net::NetEnum<game::Perk> {
  static constexpr game::Perk first = game::Perk::None, last = game::Perk::Martyrdom;
};

template <>
struct engine::net::NetEnum<game::GameMode> {
  static constexpr game::GameMode first = game::GameMode::TDM, last = game::GameMode::Survival;
};

namespace game {

// The class loadouts a player keeps.
inline constexpr std::int32_t kClassCount = 4;
// A class loadout number, and the same or -1 for "no pending class".
using ClassNumber = engine::net::BoundedInt<0, kClassCount - 1>;
using PendingClass = engine::net::BoundedInt<-1, kClassCount - 1>;

// A stored perk number as a perk; one outside the set reads as none.
constexpr Perk ToPerk(std::int32_t v) { return engine::net::InNetEnum<Perk>(v) ? static_cast<Perk>(v) : Perk::None; }

}  // namespace game
