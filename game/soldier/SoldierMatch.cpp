/*
 * Fetches whatever match the given world holds under the SoldierMatch type.
 */
#include "game/soldier/SoldierMatch.h"

#include "engine/core/World.h"

namespace game {

SoldierMatch* SoldierMatch::instance(const engine::World& world) { return world.Get<SoldierMatch>(); }

}  // namespace game
