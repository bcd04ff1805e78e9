/*
 * Finds the vehicle host registered in the given world.
 */
#include "game/vehicles/VehicleHost.h"

#include "engine/core/World.h"

namespace game {

VehicleHost* VehicleHost::instance(const engine::World& world) { return world.Get<VehicleHost>(); }

}  // namespace game
