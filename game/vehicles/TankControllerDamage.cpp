#include "game/vehicles/TankController.h"

#include "engine/core/Log.h"

namespace game {

// Vehicle health, the blast and the ejection of the occupant come with the
// vehicle controller; until then hits on a vehicle change nothing.
void TankController::TakeDamage(float, MultiplayerSoldier*) { engine::Log::NotAvailable(world(), "Vehicle damage"); }
void TankController::BlowUp(MultiplayerSoldier*) { engine::Log::NotAvailable(world(), "Vehicle damage"); }

}  // namespace game
