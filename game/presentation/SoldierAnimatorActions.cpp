#include "game/presentation/SoldierAnimator.h"

namespace game {

// The timed routines of melee, throws and reloads are the weapon handling
// animation's; until they exist these actions show nothing.
void SoldierAnimator::MeleeAttack() {}
void SoldierAnimator::GrenadeAttack() {}
void SoldierAnimator::FlashbangAttack() {}
void SoldierAnimator::ShootBullet(bool) {
  // A shot always uses up the chambered cartridge; muzzle flash, recoil,
  // sound and impact marks are the handling animation's.
  if (!gun) return;
  gun->boltLoaded = false;
  if (gun->hasAutoBoltAnimation && animator) animator->SetTrigger("Shoot");
}
void SoldierAnimator::Reload(bool, bool) {}

}  // namespace game
