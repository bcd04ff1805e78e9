#pragma once
// What a gun and its per-shell reload need from the soldier presentation that
// holds the gun. The presentation implements it; the weapons code never
// depends on the presentation itself.
#include <string_view>

namespace game {

class Gun;

class GunHolder {
 public:
  virtual ~GunHolder() = default;
  // Sets a bool parameter of the soldier's animation.
  virtual void SetAnimationBool(std::string_view name, bool value) = 0;
  virtual Gun* HeldGun() const = 0;
  virtual bool HolderIsDead() const = 0;
  virtual bool HolderIsLocalPlayer() const = 0;
  virtual void StopReload() = 0;
  // Refreshes the local player's ammunition display (mounted-gun flag false).
  virtual void RefreshAmmoDisplay() = 0;
};

}  // namespace game
