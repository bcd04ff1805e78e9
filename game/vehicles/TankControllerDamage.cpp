#include "game/vehicles/TankController.h"

namespace game {

// Vehicle health, the blast and the ejection of the occupant come with the
// vehicle controller; until then hits on a vehicle change nothing.
void TankController::TakeDamage(float, MultiplayerSoldier*) {}
void TankController::BlowUp(MultiplayerSoldier*) {}

}  // namespace game
