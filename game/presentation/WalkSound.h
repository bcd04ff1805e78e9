#pragma once
// The footstep timer on the walking states of the soldier's animation: while
// the soldier is within 10 of the local player, a step falls every 0.45 s
// walking and 0.4 s running (the local player's wait while airborne).
#include "engine/anim/StateBehaviour.h"

namespace game {

class WalkSound : public engine::anim::StateBehaviour {
 public:
  static constexpr const char* kName = "WalkSound";
  static constexpr float kWalkInterval = 0.45f;
  static constexpr float kRunInterval = 0.4f;
  static constexpr float kHearingDistance = 10;

  float walkTimer = 0;

  void OnStateUpdate(engine::anim::AnimatorStateMachine& animation, int layer) override;
};

}  // namespace game
