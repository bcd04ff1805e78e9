#pragma once
// What a grenade, a flashbang or a shell asks of the match when it goes off:
// the damage to soldiers and vehicles around it, the blinding and stunning,
// and on a client the thrower's hit confirmation. Soldiers, bots and their
// credit sit on higher floors; the explosion rules there implement this and
// register themselves in each world as ExplosionHandler.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace engine {
class World;
}

namespace game {

class MultiplayerSoldier;

// Linear fall-off: within `radius` a soldier loses soldierCentre -
// soldierSlope * d and a vehicle vehicleCentre - vehicleSlope * d, with d
// the distance from the centre; nothing at radius or beyond.
struct ExplosionFalloff {
  float radius = 0;
  float soldierCentre = 0;
  float soldierSlope = 0;
  float vehicleCentre = 0;
  float vehicleSlope = 0;

  float SoldierDamage(float d) const { return d < radius ? soldierCentre - soldierSlope * d : 0; }
  float VehicleDamage(float d) const { return d < radius ? vehicleCentre - vehicleSlope * d : 0; }
};

// The registry's explosion effects.
enum class ExplosionEffect { Grenade, Flashbang, Plane };

class ExplosionHandler {
 public:
  virtual ~ExplosionHandler() = default;

  static ExplosionHandler* instance(const engine::World& world);

  // A handle on the soldier (null once it has left), so an explosive can
  // tell later whether its thrower or shooter still exists.
  virtual engine::Handle<engine::Component> Track(MultiplayerSoldier* soldier) const = 0;

  // Whether the match's game runs: before it, explosions only show.
  virtual bool GameStarted() const = 0;

  // Server, only while a game runs: every soldier on foot and every vehicle
  // within the radius that the blast reaches (walls shield) takes the
  // fall-off damage credited to sender. With spareSenderVehicle the
  // vehicle sender sits in is left out. True when sender is owed a hit
  // confirmation (an enemy or any vehicle was damaged).
  virtual bool Blast(const engine::Vec3& centre, const ExplosionFalloff& falloff, engine::Component& sender,
                     bool spareSenderVehicle) = 0;
  // Server, only while a game runs: blinds the players on foot closer than
  // playerRadius that see the centre and face it, and stuns the bots on
  // foot closer than botRadius that the blast reaches.
  virtual void Flash(const engine::Vec3& centre, float playerRadius, float botRadius) = 0;

  // Client: the effect of that kind at a point, unrotated, for a few
  // seconds.
  virtual void SpawnEffect(ExplosionEffect effect, const engine::Vec3& at) = 0;
  // A thrown body touched something: the bounce sound, heard within 15 m of
  // the local player.
  virtual void Bounce(const engine::Vec3& at, const std::string& sound) = 0;
  // Client: the hit confirmation, shown only where the local player's
  // soldier has network id senderId.
  virtual void ExplodeFeedback(std::uint32_t senderId) = 0;
};

}  // namespace game
