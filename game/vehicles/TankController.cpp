#include "game/vehicles/TankController.h"

namespace game {

// The seat, driving and firing rules come with the vehicle controller; until
// then a vehicle accepts no occupant and ignores every order.
void TankController::ServerGetInTank(MultiplayerSoldier*) {}
void TankController::ServerGetOutOfTank() {}
void TankController::MoveTank(float, float) {}
void TankController::RotateTurret(float, float) {}
void TankController::FireGun() {}

}  // namespace game
