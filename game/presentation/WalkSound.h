#pragma once
// The footstep timer on the walking states of the soldier's animation: while
// the soldier is within 10 of the local player, a step falls every 0.45 s
// walking and 0.4 s running; crouched, every 0.55 s at half the volume (the
// crouched stride is longer and softer). An airborne local player's steps wait
// until it lands.
#include "engine/anim/StateBehaviour.h"

namespace game {

class WalkSound : public engine::anim::StateBehaviour {
 public:
  static constexpr const char* kName = "WalkSound";
  static constexpr float kWalkInterval = 0.45f;
  static constexpr float kRunInterval = 0.4f;
  static constexpr float kCrouchInterval = 0.55f;
  static constexpr float kCrouchVolume = 0.5f;
  static constexpr float kHearingDistance = 10;

  float walkTimer = 0;

  void OnStateUpdate(engine::anim::AnimatorStateMachine& animation, int layer) override;
};

}  // namespace game
