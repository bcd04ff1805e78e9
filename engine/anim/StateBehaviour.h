#pragma once
// Code attached to an animation state, told when the state is entered,
// updated (every frame it plays, also while fading in or out) and left.
// One instance per state per animator.
namespace engine::anim {

class AnimatorStateMachine;

class StateBehaviour {
 public:
  virtual ~StateBehaviour() = default;
  virtual void OnStateEnter(AnimatorStateMachine&, int /*layer*/) {}
  virtual void OnStateUpdate(AnimatorStateMachine&, int /*layer*/) {}
  virtual void OnStateExit(AnimatorStateMachine&, int /*layer*/) {}
};

}  // namespace engine::anim
