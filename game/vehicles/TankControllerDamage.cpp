// Vehicle health, its destruction with the occupant's death, the plane's
// crashes and the reset at the starting place.
#include <cmath>
#include <string>

#include "engine/content/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/VehicleHost.h"
#include "game/world/GameController.h"

namespace game {

void TankController::TakeDamage(float damage, MultiplayerSoldier* sender) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankController::TakeDamage(float,MultiplayerSoldier)");
    return;
  }
  if (!std::isfinite(damage)) return;
  health = health - damage;
  if (health <= 0 && !tankDead) BlowUp(sender);
}

void TankController::BlowUp(MultiplayerSoldier* sender) {
  if (!isServer()) {
    engine::Log::ServerNotActive("void TankController::BlowUp(MultiplayerSoldier)");
    return;
  }
  if (tankDead) return;
  if (rb_) rb_->SetVelocity(engine::Vec3(0));
  tankDead = true;
  planeSpeed = 0;
  if (MultiplayerSoldier* inside = Occupant()) {
    // Still seated when the blast reaches it, so the kill is the vehicle's.
    if (VehicleHost* host = VehicleHost::instance(world())) host->ExplosionDamage(*inside, sender, kOccupantBlastDamage);
    ServerGetOutOfTank();
  }
  Invoke([this] { ResetTank(); }, kResetDelay);
  if (engine::math::Distance(transform().position(), originalPosition) > kWreckDistance) RpcBlowUp();
}

void TankController::CrashPlane() {
  if (planeSpeed > kStallSpeed && !tankDead) BlowUp(Occupant());
}

void TankController::ResetTank() {
  health = tankSetUp.maxHealth;
  yaw_ = engine::math::EulerAngles(originalRotation).y;
  pitch_ = 0;
  bankRotation = 0;
  planeSpeed = 0;
  SetPose(originalPosition, originalRotation);
  if (rb_) {
    rb_->SetVelocity(engine::Vec3(0));
    if (IsPlane()) rb_->SetUseGravity(true);
  }
  if (!IsPlane()) {
    if (engine::GameObject* head = tankSetUp.tankHead.get()) head->transform().SetLocalRotation(engine::math::Identity());
    if (engine::GameObject* gun = tankSetUp.tankTurret.get()) gun->transform().SetLocalRotation(engine::math::Identity());
    turretYaw = 0;
    gunElevation = 0;
    elevationRotation = 0;
    grounded = false;  // settles onto the ground again
  }
  botTarget = nullptr;
  tankDead = false;
  if (sentMove_ != 0) {
    sentMove_ = 0;
    if (IsPlane()) {
      RpcPlaneMove(0);
    } else {
      RpcMove(0);
    }
  }
}

void TankController::OnContactEnter(const engine::Contact& c) { Touched(c); }
void TankController::OnTriggerEnter(const engine::Contact& c) { Touched(c); }

void TankController::Touched(const engine::Contact& c) {
  if (!isServer() || !IsPlane() || !c.otherObject) return;
  // Soldiers, shells and what rays skip do not bring the plane down.
  const engine::LayerMask harmless = engine::Layers::Mask({"Players", "Ignore Raycast", "Weapons"});
  if ((harmless & engine::Layers::Bit(c.otherObject->layer())) != 0) return;
  VehicleHost* host = VehicleHost::instance(world());
  if (host && host->SoldierOf(c.otherObject->transform().root()->gameObject())) return;
  // Wings level and hardly sinking onto ground below: a take-off run (the
  // tail may touch as the nose comes up) or a landing, not a crash; a wing
  // tip, a dive into the ground or a hillside still is one.
  constexpr float kWingsLevel = 0.34f;   // sin 20 degrees of bank
  constexpr float kGroundBelow = 0.7f;   // the touched surface faces up
  constexpr float kTouchdownSpeed = 6;   // m/s into the ground the belly takes
  const float sink = rb_ ? rb_->velocity().y : 0;
  const bool rolling = c.normal.y > kGroundBelow && std::abs(transform().right().y) < kWingsLevel &&
                       transform().up().y > 0 && sink > -kTouchdownSpeed;
  if (rolling) return;
  CrashPlane();
}

void TankController::ClientBlowUp() {
  ++blastsSeen;
  // The wreck of a tank, the explosion of the plane.
  const auto* library = world().Get<engine::content::TemplateLibrary>();
  std::string name = tankSetUp.tankWreck;
  if (IsPlane())
    if (GameController* gc = GameController::instance(world())) name = gc->grenadeExplosionTemplate.name;
  if (!library || name.empty()) return;
  if (engine::GameObject* wreck = library->Instantiate(name, world()))
    wreck->transform().SetPositionAndRotation(transform().position(), transform().rotation());
}

}  // namespace game
