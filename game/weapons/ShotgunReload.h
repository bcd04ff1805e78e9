#pragma once
// Sits on the reload state of the soldier animation of shell-by-shell guns:
// each completed loading cycle moves one cartridge from the reserve into the
// magazine, and the reload ends when the reserve is empty or the soldier died.
#include "engine/anim/StateBehaviour.h"

namespace game {

class ShotgunReload : public engine::anim::StateBehaviour {
 public:
  static constexpr const char* kName = "ShotgunReload";
  bool reloadStarted = false;

  void OnStateEnter(engine::anim::AnimatorStateMachine& animation, int layer) override;
  void OnStateUpdate(engine::anim::AnimatorStateMachine& animation, int layer) override;
  void OnStateExit(engine::anim::AnimatorStateMachine& animation, int layer) override;
};

}  // namespace game
