#include "game/vehicles/TankShells.h"

#include "engine/core/Log.h"
#include "game/vehicles/TankController.h"

namespace game {

// The shells themselves (flight, hit, blast) are not built yet.
void TankShells::Fire(TankController& vehicle, MultiplayerSoldier*, const engine::Vec3&, const engine::Quat&) {
  engine::Log::NotAvailable(vehicle.world(), "tank shells");
}

}  // namespace game
