#pragma once
// The component that runs an animation state machine on its object, advanced
// every frame by the world's frame time.
#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Component.h"

namespace engine::anim {

class Animator : public Component, public AnimatorStateMachine {
 public:
  void OnCreate() override { SetAnimatedObject(&gameObject()); }
  void OnUpdate() override;
};

}  // namespace engine::anim
