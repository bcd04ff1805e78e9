#pragma once
// What the local controller shows and asks of the in-match HUD beyond
// PlayerHud: crosshair, hit marker, the out-of-bounds warning, the prompts
// for a nearby emplacement or vehicle, the map toggle and the player's
// settings. The HUD implements it and registers itself in its world as
// ControllerHud; without one (headless) nothing is shown and the defaults
// apply.
namespace game {

class ControllerHud {
 public:
  virtual ~ControllerHud() = default;
  virtual void SetCrosshair(bool shown, float size) = 0;
  // In a vehicle: its crosshair and health bar in place of the soldier's
  // crosshair and ammunition.
  virtual void SetVehicleCrosshair(bool shown) = 0;
  virtual void SetTankHealth(float health, float maxHealth) {
    (void)health;
    (void)maxHealth;
  }
  // opacity 0 hides the marker.
  virtual void SetHitMarker(float opacity) = 0;
  // secondsLeft is shown only while the warning is.
  virtual void SetOutOfBounds(bool shown, int secondsLeft) = 0;
  virtual void SetPrompts(bool emplacement, bool vehicle) = 0;
  // Flips between the minimap and the big map; true when the minimap is now shown.
  virtual bool ToggleMinimap() = 0;
  static constexpr float kDefaultSensitivity = 5;
  virtual float Sensitivity() const { return kDefaultSensitivity; }
  virtual float Volume() const { return 0.25f; }
  virtual bool AimModeToggle() const { return false; }
};

}  // namespace game
