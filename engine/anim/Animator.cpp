#include "engine/anim/Animator.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine::anim {

void Animator::OnCreate() {
  SetAnimatedObject(&gameObject());
  if (controllerName.empty()) return;
  const AnimationLibrary* lib = world().Get<AnimationLibrary>();
  const AnimatorController* c = lib ? lib->Controller(controllerName) : nullptr;
  if (!c) {
    Log::Error("Animator on '" + gameObject().name() + "': no animation controller named '" + controllerName + "'");
    return;
  }
  SetController(c, world().Get<StateBehaviourRegistry>());
  if (!overrideSetName.empty()) {
    const AnimatorOverrideSet* set = lib->OverrideSet(overrideSetName);
    if (!set) Log::Error("Animator on '" + gameObject().name() + "': no override set named '" + overrideSetName + "'");
    SetOverrideSet(set);
  }
}

void Animator::OnUpdate() { Update(world().time().deltaTime); }

void Animator::Register(content::ComponentRegistry& registry) {
  registry.Register<Animator>("Animator", [](Animator& a, content::FieldReader& r) {
    a.controllerName = r.String("controller", "");
    a.overrideSetName = r.String("overrideSet", "");
  });
}

}  // namespace engine::anim
