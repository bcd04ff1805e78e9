/*
 * Keeps a soldier's model in step with its game state. OnStart builds the parts, and Refresh then
 * runs every late update, touching material, scale and gun only when a cached value differs. The
 * same pass hides the local player's body, attaches its head camera and reports a death to the
 * view. The view and animator must be set before OnStart; otherwise no root is built and later
 * updates return early.
 */
#include "game/presentation/view/SoldierLook.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/view/HeadCamera.h"
#include "game/presentation/view/MatchView.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/weapons/Gun.h"

namespace game {

namespace {

constexpr float kJuggernautScale = 1.15f;

}  // namespace

// The first match wins, so order matters: a full-auto gun with 60 rounds and 20 damage is a
// MachineGun, because magazine size is tested before the damage limit for Smg.
engine::render::GunShape SoldierLook::ShapeOf(const GunStats& gun) {
  using engine::render::GunShape;
  if (gun.isHMG) return GunShape::MachineGun;
  if (gun.scoped || gun.boltAction) return GunShape::Sniper;
  if (gun.isPistol) return GunShape::Pistol;
  if (gun.isShotgunReload || gun.shotgunScatterBullets > 1) return GunShape::Shotgun;
  if (gun.fullAuto && gun.magSize >= 60) return GunShape::MachineGun;
  if (gun.fullAuto && gun.damage < 25) return GunShape::Smg;
  return GunShape::Rifle;
}

void SoldierLook::OnStart() {
  if (!view || !animator) return;
  // Prefers the body mesh, then the animated model, then the soldier object itself, so the model
  // has a parent in each case.
  engine::GameObject* under = animator->soldierMesh.get();
  if (!under) under = animator->animatedModel.get();
  if (!under) under = &gameObject();
  parts_ = view->soldierModel().Build(world(), under, view->TeamMaterial(0, false));
  parts_.root->SetLayerRecursively(gameObject().layer());
  Refresh();
}

void SoldierLook::Refresh() {
  const auto* soldier = gameObject().GetComponent<MultiplayerSoldier>();
  const int team = soldier ? static_cast<int>(soldier->team.get()) : animator->team;
  if (team != team_ || animator->isJuggernaut != juggernaut_) {
    team_ = team;
    juggernaut_ = animator->isJuggernaut;
    engine::render::SoldierModel::ApplyTeamMaterial(parts_, view->TeamMaterial(team_, juggernaut_));
    parts_.root->transform().SetLocalScale(engine::Vec3(juggernaut_ ? kJuggernautScale : 1.0f));
  }
  const int shape = animator->gun ? static_cast<int>(ShapeOf(*animator->gun)) : -1;
  if (shape != shape_) {
    shape_ = shape;
    if (shape >= 0) {
      view->soldierModel().SetGun(parts_, static_cast<engine::render::GunShape>(shape));
      // Runs after SetGun so that what now hangs under the hold shares the soldier's layer.
      parts_.gunHold->gameObject().SetLayerRecursively(gameObject().layer());
    }
    parts_.gunHold->gameObject().SetActive(shape >= 0);
  }
}

void SoldierLook::OnLateUpdate() {
  if (!parts_.root) return;
  Refresh();
  // The local player sees through its own eyes, not its body.
  const bool own = animator->isPlayer;
  // The view's handle guards this, so the camera is added once and again only if that one goes
  // away.
  if (own && !view->headCamera()) {
    engine::GameObject* camera = animator->cameraHold.get();
    if (engine::Transform* eye = camera ? camera->transform().Find("Camera") : nullptr) camera = &eye->gameObject();
    if (camera) {
      engine::World::CreationScope scope(world());
      HeadCamera& head = camera->AddComponent<HeadCamera>();
      head.view = view;
      head.animator = animator;
      view->SetHeadCamera(&head);
    }
  }
  // The second test hides the own body again if something else has reactivated it.
  if (own != ownBody_ || (own && parts_.root->activeSelf())) {
    ownBody_ = own;
    parts_.root->SetActive(!own);
  }
  // The body left behind, in this soldier's colours.
  if (animator->isDead && !wasDead_) view->DressDeadBody(transform().position(), team_, juggernaut_);
  // Remembering the last state makes the dressing happen once per death, on the change from alive
  // to dead.
  wasDead_ = animator->isDead;
}

}  // namespace game
