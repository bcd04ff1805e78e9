#pragma once
// The component that runs an animation state machine on its object, advanced
// every frame by the world's frame time, and poses the rig below it from the
// keyframed clips its states play. Made from a template, it names its
// controller (and optionally an override set); on creation it takes them from
// the world's AnimationLibrary and its behaviours from the world's
// StateBehaviourRegistry, when the world has them.
//
// Posing: `rig` names an object below the animated object (empty: the
// animated object itself); every object below the rig whose name some clip
// poses is bound with its local pose at binding as its rest pose. Each late
// update starts every bound transform from its rest pose and lays the layers
// over it in order: a layer blends its current clip towards the next one by
// the transition's progress, and over the layers below by its weight; a
// channel that neither clip keys is left to the layers below. Until a rig
// exists (a headless machine never builds one) binding is retried twice a
// second; Rebind() binds at once.
#include <string>
#include <vector>

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace engine::content {
class ComponentRegistry;
}

namespace engine::anim {

class AnimationLibrary;

class Animator : public Component, public AnimatorStateMachine {
 public:
  std::string controllerName;
  std::string overrideSetName;
  std::string rig;

  static constexpr float kRebindInterval = 0.5f;

  void OnCreate() override;
  void OnUpdate() override;
  void OnLateUpdate() override;

  // Binds the rig now (after its parts were put under the animated object).
  // Returns the number of transforms bound.
  int Rebind();
  int boundTransforms() const { return static_cast<int>(bones_.size()); }
  // Uses this library's clips (the world's by default).
  void SetLibrary(const AnimationLibrary* library) { library_ = library; }

  // Registers "Animator" (fields "controller", "overrideSet", "rig") for templates.
  static void Register(content::ComponentRegistry& registry);

 private:
  struct Bone {
    std::string name;
    Handle<GameObject> object;
    Vec3 restPosition{0};
    Quat restRotation{1, 0, 0, 0};
  };
  void ApplyPose();

  const AnimationLibrary* library_ = nullptr;
  Handle<GameObject> rigRoot_;
  std::vector<Bone> bones_;
  float rebindWait_ = 0;
};

}  // namespace engine::anim
