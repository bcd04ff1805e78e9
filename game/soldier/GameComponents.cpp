/*
 * Fills the caller's component registry by running each area's registration in turn, the engine's
 * physics, networking and animation before the game's weapons, soldiers and vehicles; it keeps no
 * state of its own.
 */
#include "game/soldier/GameComponents.h"

#include "engine/anim/Animator.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/net/NetComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "game/soldier/SoldierComponents.h"
#include "game/vehicles/VehicleComponents.h"
#include "game/weapons/WeaponComponents.h"

namespace game {

void RegisterGameComponents(engine::content::ComponentRegistry& registry) {
  engine::RegisterPhysicsComponents(registry);
  engine::net::RegisterNetComponents(registry);
  engine::anim::Animator::Register(registry);
  RegisterWeaponComponents(registry);
  RegisterSoldierComponents(registry);
  RegisterVehicleComponents(registry);
}

}  // namespace game
