#include "game/presentation/SoldierAnimator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/presentation/PlayerHud.h"

namespace game {

// The timed routines of melee and throws are the weapon handling
// animation's; until they exist these actions show nothing and say so once.
void SoldierAnimator::MeleeAttack() { engine::Log::NotAvailable(world(), "Melee animation"); }
void SoldierAnimator::GrenadeAttack() { engine::Log::NotAvailable(world(), "Throw animation"); }
void SoldierAnimator::FlashbangAttack() { engine::Log::NotAvailable(world(), "Throw animation"); }

void SoldierAnimator::OnUpdate() {
  if (shootTimer > 0) shootTimer -= world().time().deltaTime;
}

void SoldierAnimator::ShootBullet(bool) {
  // A shot always uses up the chambered cartridge; muzzle flash, recoil,
  // sound and impact marks are the handling animation's.
  if (!gun) return;
  gun->boltLoaded = false;
  if (gun->hasAutoBoltAnimation && animator) animator->SetTrigger("Shoot");
  if (!isPlayer) return;
  // The local player's own count: the shot timer paces the trigger, and a
  // bolt-action gun cycles its bolt after every shot but the last.
  shootTimer += gun->shootSpeed;
  gun->ConsumeShot();
  if (gun->boltAction && gun->magBullets > 0) {
    shootTimer += gun->boltReloadTime;
    Reload(true, true);
  }
}

void SoldierAnimator::Reload(bool soundOn, bool boltReload) {
  if (reloadRoutine) StopRoutine(reloadRoutine);
  reloadRoutine = StartRoutine(ReloadTimeout(soundOn, boltReload));
}

engine::Routine SoldierAnimator::ReloadTimeout(bool, bool boltReload) {
  Gun* g = gun;
  if (!g) co_return;
  SetAnimationBool("isShotgun", g->isShotgunReload);
  reloading = true;
  boltReloading = boltReload;
  const bool wasAiming = aiming;
  if (running)
    co_await engine::WaitSeconds{0.18f};
  else if (aiming)
    co_await engine::WaitSeconds{0.2f};
  if (gun != g) co_return;  // the gun was replaced under the reload
  if (!boltReload) {
    const std::int32_t shells =
        g->magBullets >= g->magSize ? g->magSize : std::max<std::int32_t>(g->magSize - g->magBullets, 1);
    if (g->isShotgunReload)
      SetInteger("ShotgunReloadBullets", shells);
    else
      SetAnimationBool("isShotgun", false);
    SetAnimationBool("Reloading", true);
    co_await engine::WaitSeconds{0.1f};
    co_await engine::WaitSeconds{g->reloadTime};
    if (gun != g) co_return;
    if (g->isShotgunReload) {
      // With an animation the reload state moves the shells (ShotgunReload);
      // without one they are moved here at the same pace.
      for (std::int32_t i = 0; i < shells; ++i) {
        co_await engine::WaitSeconds{kShellLoadTime};
        if (gun != g) co_return;
        if (!animator && g->magBullets < g->magSize && g->totalBullets > 0) g->LoadOneShell();
      }
    } else {
      g->CompleteMagazineReload();
    }
    if (isPlayer) RefreshAmmoDisplay();
    SetAnimationBool("Reloading", false);
    SetInteger("ShotgunReloadBullets", 0);
    shootTimer = 0;
    g->boltLoaded = true;
    reloading = false;
    boltReloading = false;
  } else {
    SetAnimationBool("BoltReloading", true);
    co_await engine::WaitSeconds{0.1f};
    co_await engine::WaitSeconds{g->boltReloadTime};
    if (gun != g) co_return;
    SetAnimationBool("BoltReloading", false);
    g->boltLoaded = true;
    reloading = false;
    boltReloading = false;
    aiming = wasAiming;
  }
  reloadRoutine = {};
}

}  // namespace game
