#pragma once
// Behaviour attached to a game object. The world calls the hooks:
//   OnCreate       once, when the component is created (after its author
//                  fields are set, for components made from a template)
//   OnStart        once, before the first frame in which it is active
//   OnEnable/OnDisable  when it becomes active or inactive in its world
//   OnUpdate       every frame; OnLateUpdate after every OnUpdate and routine
//   OnFixedUpdate  every physics step
//   OnDestroy      once, when it or its object is destroyed
//   OnLayerChanged when its object moves to another layer
#include <functional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

namespace engine {

class GameObject;
class Transform;
class World;

class Component : public Tracked {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  // Kept in the component: hooks reach their world without loading the object.
  World& world() const { return *world_; }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  // Timed routines owned by this component; they stop when it is destroyed.
  RoutineId StartRoutine(Routine routine);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  // Calls fn once after `delay` seconds of frame time (at least one frame later).
  RoutineId Invoke(std::function<void()> fn, float delay);

  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  // A class that does not override one of these three is dropped from that
  // hook's list the first time the default runs, so the frame visits only
  // the components that do something in it.
  virtual void OnUpdate() { noUpdate_ = true; }
  virtual void OnLateUpdate() { noLateUpdate_ = true; }
  virtual void OnFixedUpdate() { noFixedUpdate_ = true; }
  virtual void OnDestroy() {}
  virtual void OnLayerChanged() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  World* world_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool destroyed_ = false;
  // Last activity reported through OnEnable/OnDisable: equal to
  // isActiveAndEnabled() once created, so the frame hooks test it without
  // loading the object.
  bool wasActive_ = false;
  bool pendingDestroy_ = false;
  bool noUpdate_ = false;
  bool noLateUpdate_ = false;
  bool noFixedUpdate_ = false;
  int worldIndex_ = -1;      // slot in the world's component list
};

}  // namespace engine
