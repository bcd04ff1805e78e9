#pragma once
// One machine: a scene of game objects with its clock, random generator,
// timed routines and services (physics, navigation, network). Several worlds
// can live in one process (a host and its clients in a test); nothing in the
// game reaches another world's state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_set>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameTime.h"
#include "engine/core/GameObject.h"
#include "engine/core/LogOnce.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/WorldSystem.h"

namespace engine {

struct WorldConfig {
  std::string name = "world";
  std::uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
  int maxPhysicsStepsPerFrame = 8;  // a long frame does not run away
};

class World {
 public:
  explicit World(WorldConfig config = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  const std::string& name() const { return config_.name; }
  const FrameTime& time() const { return time_; }
  Random& random() { return random_; }
  RoutineScheduler& routines() { return routines_; }

  // Objects.
  GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
  // Destroys at the end of this frame, or once `delay` seconds have passed.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component);
  // Destroys now, with OnDestroy on every component and descendant.
  void DestroyImmediate(GameObject& object);
  // Active object with this name (roots first, then depth first), or nullptr.
  GameObject* Find(std::string_view name) const;
  std::vector<GameObject*> FindWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->owner_->activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->destroyed_ && c->owner_->activeInHierarchy())
        if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    return out;
  }
  std::vector<GameObject*> RootObjects() const;
  int objectCount() const { return static_cast<int>(objects_.size() - objectHoles_); }

  // While a scope lives, new components get OnCreate only when it ends, in
  // creation order, so a template's author fields are set first.
  class CreationScope {
   public:
    explicit CreationScope(World& w);
    ~CreationScope();
    CreationScope(const CreationScope&) = delete;
    CreationScope& operator=(const CreationScope&) = delete;

   private:
    World& world_;
  };

  // One frame with frame time dt (seconds). realDt: the time that really
  // passed, when the caller cut dt short after a stall (never less than dt).
  void Step(float dt, double realDt = 0);

  // Per-world instances: the objects the game reaches through a static
  // `instance` live here, one per world. Set(nullptr) clears.
  template <class T>
  void Set(T* instance) {
    if (instance) {
      instances_[std::type_index(typeid(T))] = instance;
    } else {
      instances_.erase(std::type_index(typeid(T)));
    }
  }
  template <class T>
  T* Get() const {
    auto it = instances_.find(std::type_index(typeid(T)));
    return it == instances_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Services that take part in the frame, called in the order added.
  void AddSystem(WorldSystem* system);
  void RemoveSystem(WorldSystem* system);
  // Owned services (kept alive as long as the world).
  template <class T, class... Args>
  T& Emplace(Args&&... args) {
    auto p = std::make_shared<T>(std::forward<Args>(args)...);
    T& ref = *p;
    owned_.push_back(p);
    Set<T>(&ref);
    if constexpr (std::is_base_of_v<WorldSystem, T>) AddSystem(&ref);
    return ref;
  }

  // Calls fn at the end of the current frame (or the next one, if the world
  // is between frames).
  void AtEndOfFrame(std::function<void()> fn);

  // True the first time this key is marked in this world (Log::Once).
  bool MarkOnce(std::string_view key) const { return once_.First(key); }

 private:
  friend class GameObject;
  friend class Component;

  void Register(Component& c);
  void CreateComponent(Component& c);
  void RunStarts();
  void DestroyNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void ProcessDestroys();
  void ActivityChanged(GameObject& object);
  void CompactComponents();
  void CompactHooks();
  template <auto Hook, bool Component::*Skip>
  void RunHook(std::vector<Component*>& list);

  WorldConfig config_;
  FrameTime time_;
  Random random_;
  RoutineScheduler routines_;
  double accumulator_ = 0;

  // Both lists keep creation order and hold null where something was
  // destroyed; the holes are closed once they are a fair share of the list,
  // so a frame that destroys one object does not walk the whole world.
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::size_t objectHoles_ = 0;
  mutable LogOnce once_;
  std::vector<Component*> components_;
  std::size_t componentHoles_ = 0;
  std::vector<GameObject*> destroyedObjects_;   // to be freed at the frame's end
  std::vector<GameObject*> trimmedObjects_;     // live objects that lost a component
  // The components each frame hook visits, in creation order: every
  // component until its class turns out not to override the hook.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> fixedUpdaters_;
  bool hooksDirty_ = false;
  std::vector<Component*> pendingCreate_;
  std::vector<Component*> pendingStart_;
  int creationDepth_ = 0;
  bool componentsDirty_ = false;

  std::vector<Handle<GameObject>> destroyAtEnd_;
  std::vector<Handle<Component>> destroyComponentsAtEnd_;
  struct Delayed {
    double due;
    Handle<GameObject> object;
  };
  std::vector<Delayed> delayedDestroys_;
  std::vector<std::function<void()>> endOfFrame_;

  std::vector<WorldSystem*> systems_;
  std::vector<std::shared_ptr<void>> owned_;
  std::unordered_map<std::type_index, void*> instances_;
};

}  // namespace engine
