/*
 * Pays out one shell per finished pass through an animation state. Entering the state arms
 * reloadStarted, an update that finds Reloading false disarms it, and leaving acts only while it
 * is still armed, so a cancelled cycle loads nothing.
 */
#include "game/weapons/ShotgunReload.h"

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunHolder.h"

namespace game {

void ShotgunReload::OnStateEnter(engine::anim::AnimatorStateMachine&, int) { reloadStarted = true; }

void ShotgunReload::OnStateUpdate(engine::anim::AnimatorStateMachine& animation, int) {
  if (!animation.GetBool("Reloading")) reloadStarted = false;
}

void ShotgunReload::OnStateExit(engine::anim::AnimatorStateMachine& animation, int) {
  if (!reloadStarted) return;
  // The counter drops before the gun is looked up, so it falls even when no held gun is found.
  animation.SetInteger("ShotgunReloadBullets", animation.GetInteger("ShotgunReloadBullets") - 1);
  engine::GameObject* animated = animation.animatedObject();
  engine::Transform* parent = animated ? animated->transform().parent() : nullptr;
  GunHolder* holder = parent ? parent->gameObject().GetComponent<GunHolder>() : nullptr;
  Gun* gun = holder ? holder->HeldGun() : nullptr;
  if (!gun) return;
  gun->LoadOneShell();
  // A non-null gun implies a non-null holder, so holder needs no check here.
  if (gun->totalBullets < 1 || holder->HolderIsDead()) holder->StopReload();
  if (holder->HolderIsLocalPlayer()) holder->RefreshAmmoDisplay();
}

}  // namespace game
