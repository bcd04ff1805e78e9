#include "game/vehicles/TankController.h"

#include "engine/core/Log.h"

namespace game {

// The seat, driving and firing rules come with the vehicle controller; until
// then a vehicle accepts no occupant, ignores every order and says so once.
void TankController::ServerGetInTank(MultiplayerSoldier*) { engine::Log::NotAvailable(world(), "Vehicle seats"); }
void TankController::ServerGetOutOfTank() { engine::Log::NotAvailable(world(), "Vehicle seats"); }
void TankController::MoveTank(float, float) { engine::Log::NotAvailable(world(), "Vehicle driving"); }
void TankController::RotateTurret(float, float) { engine::Log::NotAvailable(world(), "Vehicle driving"); }
void TankController::FireGun() { engine::Log::NotAvailable(world(), "Vehicle guns"); }

}  // namespace game
