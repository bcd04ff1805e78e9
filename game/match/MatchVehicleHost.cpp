/*
 * Carries out, for the vehicle code, what a vehicle needs from soldiers and the match. SetSeat
 * records who sits where and switches the soldier's collider, while ShowSeated handles the visible
 * side, with extra steps for the player of this machine. The remaining methods answer questions
 * about a soldier, pass on blast damage or add to the manager's vehicle list.
 */
#include "game/match/MatchVehicleHost.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/RigidBody.h"
#include "game/bots/MultiplayerBot.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/TankController.h"

namespace game {

void MatchVehicleHost::SetSeat(MultiplayerSoldier& soldier, TankController* tank) {
  // Both fields are set together, so inTank is true exactly when currentTank is set; a null tank
  // means leaving the seat.
  soldier.currentTank = tank;
  soldier.inTank = tank != nullptr;
  // A seated body does not collide with its own vehicle: a player's copy
  // here follows its client's updates a moment late, and would shove the
  // flying plane or pin it to the runway (its own machine does the same).
  if (SoldierAnimator* animator = soldier.GetAnimator())
    if (engine::GameObject* body = animator->playerPhysicalCollider.get()) body->SetActive(tank == nullptr);
}

bool MatchVehicleHost::IsBot(const MultiplayerSoldier& soldier) const {
  // A soldier counts as a bot by its dynamic type, so no flag has to be kept in step.
  return dynamic_cast<const MultiplayerBot*>(&soldier) != nullptr;
}

std::string MatchVehicleHost::NameOf(const MultiplayerSoldier& soldier) const { return soldier.playerName; }

engine::GameObject& MatchVehicleHost::ObjectOf(MultiplayerSoldier& soldier) const { return soldier.gameObject(); }

MultiplayerSoldier* MatchVehicleHost::SoldierOf(engine::GameObject& object) const {
  return object.GetComponent<MultiplayerSoldier>();
}

bool MatchVehicleHost::IsLocalPlayer(const MultiplayerSoldier& soldier) const {
  return MultiplayerPlayer::playerInstance(soldier.world()) == &soldier;
}

void MatchVehicleHost::ExplosionDamage(MultiplayerSoldier& victim, MultiplayerSoldier* sender, float amount) {
  victim.LoseHealth(sender, amount, true, false);
}

void MatchVehicleHost::ShowSeated(MultiplayerSoldier& soldier, TankController& tank, bool seated) {
  SoldierAnimator* animator = soldier.GetAnimator();
  if (animator) animator->SetBodyVisible(!seated);
  // Hiding the body applies to every soldier; the position, camera and physics changes below are
  // only for the local player.
  if (!IsLocalPlayer(soldier)) return;
  // The soldier is placed on the seat once, on entering; leaving does not move it.
  if (seated)
    if (engine::GameObject* seat = tank.playerSlot.get()) soldier.transform().SetPosition(seat->transform().position());
  if (animator)
    if (engine::GameObject* hold = animator->cameraHold.get()) hold->SetActive(!seated);
  // A kinematic body is not moved by forces or collisions, so the seated soldier stays put until
  // this is undone on leaving. For planes the body's setting is left alone.
  if (!tank.IsPlane())
    if (auto* body = soldier.gameObject().GetComponent<engine::RigidBody>()) body->SetKinematic(seated);
}

void MatchVehicleHost::AddClientVehicle(TankController& tank) {
  auto& list = manager_->tanks;
  // Adding the same vehicle again has no effect, so the list holds no duplicates from repeated
  // calls.
  if (std::none_of(list.begin(), list.end(), [&](const auto& h) { return h.get() == &tank; })) list.emplace_back(&tank);
}

}  // namespace game
