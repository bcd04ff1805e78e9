#pragma once
// What the presentation tells the local player's controller: the sideways
// kick of a shot, the permanent pitch change when a kick is absorbed into the
// aim, whether the soldier stands on the ground (footsteps wait while
// airborne), and a respawn (the crosshair and gait start afresh). The controller implements it and sets SoldierAnimator::playerAim.
namespace game {

class PlayerAim {
 public:
  virtual ~PlayerAim() = default;
  virtual void AddHorizontalRecoil(float degrees) = 0;
  virtual void SetCameraPitch(float degrees) = 0;
  virtual bool IsGrounded() const = 0;
  virtual void Respawned() = 0;
};

}  // namespace game
