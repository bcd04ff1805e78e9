#include "game/presentation/SoldierAnimator.h"

#include "engine/core/Log.h"

namespace game {

// The timed routines of melee, throws and reloads are the weapon handling
// animation's; until they exist these actions show nothing and say so once.
void SoldierAnimator::MeleeAttack() { engine::Log::NotAvailable(world(), "Melee animation"); }
void SoldierAnimator::GrenadeAttack() { engine::Log::NotAvailable(world(), "Throw animation"); }
void SoldierAnimator::FlashbangAttack() { engine::Log::NotAvailable(world(), "Throw animation"); }
void SoldierAnimator::ShootBullet(bool) {
  // A shot always uses up the chambered cartridge; muzzle flash, recoil,
  // sound and impact marks are the handling animation's.
  if (!gun) return;
  gun->boltLoaded = false;
  if (gun->hasAutoBoltAnimation && animator) animator->SetTrigger("Shoot");
}
void SoldierAnimator::Reload(bool, bool) { engine::Log::NotAvailable(world(), "Reload animation"); }

}  // namespace game
