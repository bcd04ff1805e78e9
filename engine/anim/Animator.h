#pragma once
// The component that runs an animation state machine on its object, advanced
// every frame by the world's frame time. Made from a template, it names its
// controller (and optionally an override set); on creation it takes them from
// the world's AnimationLibrary and its behaviours from the world's
// StateBehaviourRegistry, when the world has them.
#include <string>

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Component.h"

namespace engine::content {
class ComponentRegistry;
}

namespace engine::anim {

class Animator : public Component, public AnimatorStateMachine {
 public:
  std::string controllerName;
  std::string overrideSetName;

  void OnCreate() override;
  void OnUpdate() override;

  // Registers "Animator" (fields "controller", "overrideSet") for templates.
  static void Register(content::ComponentRegistry& registry);
};

}  // namespace engine::anim
