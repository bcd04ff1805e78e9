#pragma once
// The networked vehicle: a tank or the fighter plane, with one occupant at a
// time. The server owns it; soldiers reach it through their vehicle
// commands. Driving, firing, damage and the seat changes are the vehicle
// controller's own operations below.
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/net/NetworkBehaviour.h"

namespace game {

class MultiplayerSoldier;

class TankController : public engine::net::NetworkBehaviour {
 public:
  float shootDelay = 0;  // seconds until the gun may fire again

  SyncVar<MultiplayerSoldier*> occupant{this, Bit{0}};
  SyncVar<float> health{this, Bit{1}};

  // The seat of the occupant and the vehicle's own camera for a local occupant.
  engine::Handle<engine::GameObject> playerSlot;
  engine::Handle<engine::GameObject> vehicleCamera;

  // Server operations.
  void ServerGetInTank(MultiplayerSoldier* soldier);
  void ServerGetOutOfTank();
  void MoveTank(float forwardMove, float sideRotate);
  void RotateTurret(float horizontalRotation, float verticalRotation);
  void FireGun();
  // Damage from a hit on the vehicle, and its destruction with a cause.
  void TakeDamage(float damage, MultiplayerSoldier* sender);
  void BlowUp(MultiplayerSoldier* cause);
  bool IsPlane() const { return tankType == 1; }  // TankType::Mustang

  std::int32_t tankType = 0;  // TankType
};

}  // namespace game
