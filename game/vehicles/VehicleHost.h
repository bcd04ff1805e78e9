#pragma once
// What a vehicle asks of the soldiers and the match above it: the seat
// bookkeeping on its occupant, the occupant's name, kind and body, the blast
// damage an occupant takes, and the client's list of vehicles. The match
// world implements it and registers it per world, so this floor needs the
// soldier only as a reference.
#include <string>

namespace engine {
class GameObject;
class Transform;
class World;
}  // namespace engine

namespace game {

class MultiplayerSoldier;
class TankController;

class VehicleHost {
 public:
  virtual ~VehicleHost() = default;

  static VehicleHost* instance(const engine::World& world);

  // The soldier's synchronised seat: currentTank = tank and inTank = (tank != null).
  virtual void SetSeat(MultiplayerSoldier& soldier, TankController* tank) = 0;
  virtual bool IsBot(const MultiplayerSoldier& soldier) const = 0;
  virtual std::string NameOf(const MultiplayerSoldier& soldier) const = 0;
  virtual engine::GameObject& ObjectOf(MultiplayerSoldier& soldier) const = 0;
  // The soldier behind a networked object, or null.
  virtual MultiplayerSoldier* SoldierOf(engine::GameObject& object) const = 0;
  // Whether the soldier is this machine's own player.
  virtual bool IsLocalPlayer(const MultiplayerSoldier& soldier) const = 0;
  // Explosion damage (the soldier's LoseHealth with the grenade flag).
  virtual void ExplosionDamage(MultiplayerSoldier& victim, MultiplayerSoldier* sender, float amount) = 0;
  // Client: the seated soldier's body is hidden and, for the local player,
  // its own camera gives way to the vehicle's; `seated` false undoes it.
  virtual void ShowSeated(MultiplayerSoldier& soldier, TankController& tank, bool seated) = 0;
  // A pure client's vehicle joins the match's list of vehicles.
  virtual void AddClientVehicle(TankController& tank) = 0;
};

}  // namespace game
