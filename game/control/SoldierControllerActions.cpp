// The controller's actions: the desktop bindings, firing in every mode,
// reloads, melee, throws, weapon changes and the vehicle and emplacement
// entries.
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/control/ControllerHud.h"
#include "game/control/PlayerInput.h"
#include "game/control/SoldierController.h"
#include "game/presentation/PlayerHud.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/HMGProp.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/Gun.h"

namespace game {

// Aim is settled before fire, so a shot made this frame reports this frame's aiming flag to the
// host. Fire comes last because the method returns early when no shot is wanted. While paused no
// binding is read, so the aiming flag stays as it was.
void SoldierController::DesktopActions() {
  if (Paused()) return;
  PlayerInput& in = *inputs;
  if (in.WasPressedThisFrame("Melee")) TryKnifing();
  if (in.WasPressedThisFrame("Grenade")) TryGrenading();
  if (in.GetKeyDown(engine::input::Key::Digit4)) TryFlashbanging();
  if (in.WasPressedThisFrame("Lean Left"))
    LeanLeft();
  else if (in.WasPressedThisFrame("Lean Right"))
    LeanRight();
  if (in.WasPressedThisFrame("Primary Weapon")) TryChangeWeapon(true, false);
  if (in.WasPressedThisFrame("Secondary Weapon")) TryChangeWeapon(false, false);
  // F, or a gamepad's north button (which no action uses), boards and leaves.
  if (in.GetKeyDown(engine::input::Key::F) ||
      in.input().state().GetGamepadButtonDown(engine::input::GamepadButton::North)) {
    // One key serves both calls. In a vehicle EquipHMG returns at once and RideVehicle gets out;
    // on foot RideVehicle boards a vehicle in reach unless the soldier holds the emplacement gun.
    EquipHMG();
    RideVehicle();
  }
  const ControllerHud* hud = Hud();
  if (hud && hud->AimModeToggle()) {
    if (in.WasPressedThisFrame("Right Click")) ToggleAim();
  } else if (animator) {
    // Hold-to-aim rewrites the flag from the button each time this runs, so a ToggleAim made by
    // TryChangeWeapon lasts just until the next pass while the button stays down.
    animator->aiming = in.IsPressed("Right Click");
  }
  if (in.WasPressedThisFrame("Crouch")) ToggleCrouch();
  if (in.WasPressedThisFrame("Reload")) TryReloading();

  const bool held = in.IsPressed("Left Click");
  const bool pressed = in.WasPressedThisFrame("Left Click");
  const TankController* tank = InTank() ? multiplayerControl->currentTank.get() : nullptr;
  const Gun* gun = animator ? animator->gun : nullptr;
  const bool fullAuto = gun && gun->fullAuto;
  // Holding the button repeats fire in a plane, or on foot with a fully automatic gun. Anything
  // else needs a fresh press: a tank that is no plane fires once per press even when the soldier's
  // own gun is automatic.
  const bool fire = (held && ((tank && tank->IsPlane()) || (fullAuto && !InTank()))) ||
                    (pressed && (!fullAuto || InTank()));
  if (!fire) return;
  if (InTank())
    TryTankShooting();
  else if (gun && gun->threeRoundBurst) {
    // The 2 counts the shots still to follow. This shot schedules NextBurst with 1, the next one
    // schedules it with 0, and the third schedules nothing. burstingFire stops a new press from
    // starting a second burst meanwhile.
    if (!burstingFire) TryShooting(pressed, true, 2, true);
  } else {
    TryShooting(pressed, false, 0, false);
  }
}

void SoldierController::TryShooting(bool firstShot, bool ignoreShootTimer, int burstLeft, bool isBurst) {
  if (!GameStarted() || InTank() || !animator || !animator->gun) return;
  Gun& gun = *animator->gun;
  if (!gun.fullAuto && !firstShot && !isBurst) return;
  // Running or another action blocks a shot, but the follow-ups of a burst skip that test so that
  // it cannot cut a burst short. The shoot timer applies to both.
  const bool free = !animator->running && !Busy(false);
  if ((free || (isBurst && !firstShot)) && animator->shootTimer <= 0) {
    // With rounds in the magazine but the bolt not loaded, the press works the bolt instead of
    // firing, and the shot takes another press.
    if (gun.boltAction && !gun.boltLoaded && gun.magBullets > 0) {
      animator->Reload(true, true);
      if (multiplayerControl) multiplayerControl->Reload(true);
      return;
    }
    if (gun.magBullets <= 0) {
      // Tied to a fresh press, so holding an automatic gun's trigger on an empty magazine clicks
      // once rather than every frame.
      if (firstShot) PlayEmptyMagazine();
      return;
    }
    if (ignoreShootTimer) {
      animator->shootTimer = 0;
      if (burstLeft >= 1) StartRoutine(NextBurst(gun.shootSpeed, burstLeft - 1));
    }
    // Taken before ShootBullet, since the change from false to true across that call is what tells
    // that this shot started a bolt cycle.
    const bool wasBoltCycling = animator->boltReloading;
    animator->ShootBullet(false);
    // The presentation starts a bolt action's cycle after the shot; the
    // host hears of it as it would of any reload.
    if (!wasBoltCycling && animator->boltReloading && multiplayerControl) multiplayerControl->Reload(true);
    animator->RefreshAmmoDisplay();
    // Tested after the shot, so a magazine this shot emptied reloads without a key press, provided
    // TryReloading's own checks pass.
    if (gun.magBullets <= 0) TryReloading();
    if (multiplayerControl)
      multiplayerControl->ShootBullet(static_cast<float>(gun.damage), animator->aiming, gun.GetShotgunBullets(),
                                      multiplayerControl);
    return;
  }
  // A press during a shell-by-shell reload stops it once a shell is in.
  if (animator->reloading && gun.isShotgunReload && gun.magBullets > 0 && !animator->boltReloading)
    animator->StopReload();
}

engine::Routine SoldierController::NextBurst(float delay, int burstLeft) {
  burstingFire = true;
  co_await engine::WaitSeconds{delay};
  burstingFire = false;
  // The gun is looked up again because it may have been changed or emptied during the wait.
  // TryShooting repeats the match and vehicle checks itself.
  if (animator && animator->gun && animator->gun->magBullets > 0) TryShooting(false, true, burstLeft, true);
}

void SoldierController::PlayEmptyMagazine() {
  // The click itself is the client's sound; the count is what tests and the HUD see.
  ++dryFires;
}

void SoldierController::TryTankShooting() {
  if (InTank() && multiplayerControl) multiplayerControl->TryShootTank(multiplayerControl->currentTank);
}

void SoldierController::TryReloading() {
  if (InTank() || !animator || !animator->gun || Busy(false)) return;
  if (!animator->gun->CanStartReload()) return;
  animator->Reload(true, false);
  if (multiplayerControl) multiplayerControl->Reload(false);
}

void SoldierController::ToggleCrouch() {
  if (!InTank() && animator) animator->squatting = !animator->squatting;
}

void SoldierController::ToggleAim() {
  if (!InTank() && animator) animator->aiming = !animator->aiming;
}

void SoldierController::LeanLeft() {
  if (!InTank() && animator) animator->Lean(false);
}

void SoldierController::LeanRight() {
  if (!InTank() && animator) animator->Lean(true);
}

void SoldierController::TryKnifing() {
  // Busy(true) overlooks a reload, so melee, throws and weapon changes may break into one, while
  // TryReloading uses Busy(false) and cannot restart a reload already running.
  if (InTank() || burstingFire || !animator || Busy(true)) return;
  animator->MeleeAttack();
  if (multiplayerControl) multiplayerControl->Melee(multiplayerControl);
}

void SoldierController::TryGrenading() {
  if (InTank() || burstingFire || !GameStarted() || !animator || animator->grenades < 1 || Busy(true)) return;
  animator->GrenadeAttack();
  if (multiplayerControl) multiplayerControl->Grenade(multiplayerControl);
}

void SoldierController::TryFlashbanging() {
  if (InTank() || burstingFire || !GameStarted() || !animator || animator->flashbangs < 1 || Busy(true)) return;
  animator->FlashbangAttack();
  if (multiplayerControl) multiplayerControl->Flashbang(multiplayerControl);
}

// A change needs the aim down. When the soldier is aiming, this lowers the aim and leaves the
// change to RetryChangeWeapon.
void SoldierController::TryChangeWeapon(bool isPrimary, bool isHMG) {
  if (!animator) return;
  if (!Busy(true) && !animator->aiming && !inAimTransition) {
    if (isHMG) {
      animator->ChangeWeapon(true, false, true, true);
      if (multiplayerControl) multiplayerControl->ChangeWeapon("hmg", 0, 0);
    } else if (animator->CanChangeToWeapon(isPrimary)) {
      const GunInfo& slot = isPrimary ? animator->primaryGun : animator->secondaryGun;
      animator->ChangeWeapon(isPrimary, false, true, false);
      if (multiplayerControl) multiplayerControl->ChangeWeapon(slot.gunId, slot.attachment, slot.skin);
    }
  }
  if (animator->aiming && !inAimTransition) {
    ToggleAim();
    StartRoutine(RetryChangeWeapon(isPrimary, isHMG));
  }
}

engine::Routine SoldierController::RetryChangeWeapon(bool isPrimary, bool isHMG) {
  co_await engine::NextFrame{};
  float waited = 0;
  // Gives up after about a second of frame time, for instance when a held aim button keeps the
  // flag set. Once the aim is down it waits 0.2 s more before asking again.
  while (waited < 1) {
    if (animator && !inAimTransition && !animator->aiming) {
      co_await engine::WaitSeconds{0.2f};
      TryChangeWeapon(isPrimary, isHMG);
      co_return;
    }
    co_await engine::NextFrame{};
    waited += world().time().deltaTime;
  }
}

void SoldierController::RideVehicle() {
  if (burstingFire || !multiplayerControl) return;
  if (InTank()) {
    multiplayerControl->GetOutOfTank(multiplayerControl->currentTank);
  } else if (!HoldsHMG() && tankNearby) {
    multiplayerControl->GetInTank(tankNearby.get());
  }
}

// Works as a toggle: with the emplacement gun in hand it returns to the primary, otherwise it
// takes the gun in reach. isPrimary has no effect when isHMG is true.
void SoldierController::EquipHMG() {
  if (InTank()) return;
  if (HoldsHMG())
    TryChangeWeapon(true, false);
  else if (hmgNearby)
    TryChangeWeapon(true, true);
}

}  // namespace game
