#pragma once
// The match's side of the vehicles: seats, names and bodies of soldiers,
// blast damage to occupants, and the client's list of vehicles. Registered
// per world as the VehicleHost by MatchWorld.
#include "game/vehicles/VehicleHost.h"

namespace game {

class MultiplayerManager;

class MatchVehicleHost : public VehicleHost {
 public:
  explicit MatchVehicleHost(MultiplayerManager& manager) : manager_(&manager) {}

  void SetSeat(MultiplayerSoldier& soldier, TankController* tank) override;
  bool IsBot(const MultiplayerSoldier& soldier) const override;
  std::string NameOf(const MultiplayerSoldier& soldier) const override;
  engine::GameObject& ObjectOf(MultiplayerSoldier& soldier) const override;
  MultiplayerSoldier* SoldierOf(engine::GameObject& object) const override;
  bool IsLocalPlayer(const MultiplayerSoldier& soldier) const override;
  void ExplosionDamage(MultiplayerSoldier& victim, MultiplayerSoldier* sender, float amount) override;
  void ShowSeated(MultiplayerSoldier& soldier, TankController& tank, bool seated) override;
  void AddClientVehicle(TankController& tank) override;

 private:
  MultiplayerManager* manager_;
};

}  // namespace game
