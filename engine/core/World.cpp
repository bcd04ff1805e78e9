/*
 * Carries objects and components through creation, start, the frame hooks and destruction. Step
 * drives a frame: it starts waiting components, runs fixed steps, updates, routines and late
 * updates, and finishes with ProcessDestroys. Destruction has two stages: DestroyNow and
 * DestroyComponentNow run the callbacks and set flags at once, while CompactComponents frees the
 * memory later, after purging the raw pointers held in the hook and start lists. Callbacks may
 * create or destroy more, so the queues they can add to are swapped out before being walked.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Sets the log's world name for the duration of a frame.
class WorldLogScope {
 public:
  // Keeps its own copy of the previous name, so when one world is stepped or destroyed inside
  // another's frame the outer name comes back.
  explicit WorldLogScope(const std::string& name) : previous_(Log::CurrentWorld()) {
    Log::SetCurrentWorld(name);
  }
  ~WorldLogScope() { Log::SetCurrentWorld(previous_); }

 private:
  std::string previous_;
};
}  // namespace

World::World(WorldConfig config) : config_(std::move(config)), random_(config_.seed) {
  time_.fixedDeltaTime = config_.fixedDeltaTime;
}

World::~World() {
  WorldLogScope scope(config_.name);
  // Destroy roots (and so everything) while the services are still alive.
  for (;;) {
    // The scan restarts after each root because OnDestroy may add objects and reallocate objects_.
    // Destroyed roots keep their slot but are skipped by their flag, so the loop advances.
    GameObject* root = nullptr;
    for (auto& o : objects_)
      if (o && !o->destroyed_ && !o->transform().parent()) {
        root = o.get();
        break;
      }
    if (!root) break;
    DestroyNow(*root);
  }
  // Members are destroyed in reverse order of declaration, so without this clear the services in
  // owned_ would be released before the objects.
  objects_.clear();
  systems_.clear();
  instances_.clear();
}

GameObject& World::CreateObject(std::string name, GameObject* parent) {
  objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
  GameObject& o = *objects_.back();
  // The index names the object's slot in objects_, which CompactComponents uses to free it; it
  // must be renewed whenever the list is closed up.
  o.worldIndex_ = static_cast<int>(objects_.size() - 1);
  if (parent) o.transform().SetParent(&parent->transform(), false);
  return o;
}

void World::Register(Component& c) {
  c.worldIndex_ = static_cast<int>(components_.size());
  components_.push_back(&c);
  updaters_.push_back(&c);
  lateUpdaters_.push_back(&c);
  fixedUpdaters_.push_back(&c);
  if (creationDepth_ > 0) {
    pendingCreate_.push_back(&c);
  } else {
    CreateComponent(c);
  }
}

void World::CreateComponent(Component& c) {
  if (c.destroyed_ || c.created_) return;
  c.created_ = true;
  c.OnCreate();
  // OnCreate may have destroyed its own component; it must then get neither OnEnable nor a place
  // in the start queue.
  if (c.destroyed_) return;
  if (c.isActiveAndEnabled()) {
    c.wasActive_ = true;
    c.OnEnable();
  }
  // Queued even when inactive: RunStarts drops it then, and ActivityChanged queues it again once
  // it is enabled.
  pendingStart_.push_back(&c);
}

World::CreationScope::CreationScope(World& w) : world_(w) { ++world_.creationDepth_; }

World::CreationScope::~CreationScope() {
  if (--world_.creationDepth_ > 0) return;
  // Only the outermost scope gets here. The depth is already 0, so components added by an OnCreate
  // below are created on the spot unless a new scope is opened.
  std::vector<Component*> pending;
  pending.swap(world_.pendingCreate_);
  for (Component* c : pending) world_.CreateComponent(*c);
}

void World::ActivityChanged(GameObject& object) {
  for (auto& cp : object.components_) {
    Component& c = *cp;
    if (!c.created_ || c.destroyed_) continue;
    const bool active = c.isActiveAndEnabled();
    if (active == c.wasActive_) continue;
    // Recorded before the callback, so a nested call made from OnEnable or OnDisable compares
    // against the new state and does not repeat it.
    c.wasActive_ = active;
    if (active) {
      c.OnEnable();
      if (!c.started_) pendingStart_.push_back(&c);
    } else {
      c.OnDisable();
    }
  }
}

void World::RunStarts() {
  while (!pendingStart_.empty()) {
    // An OnStart may queue more components; they land in the emptied list and are started by the
    // next pass of the outer loop, within the same call.
    std::vector<Component*> batch;
    batch.swap(pendingStart_);
    for (Component* c : batch) {
      // Destroyed components stay allocated until the end of the frame, so
      // the pointer is still readable here.
      if (c->destroyed_ || c->started_ || !c->isActiveAndEnabled()) continue;
      c->started_ = true;
      c->OnStart();
    }
  }
}

void World::Step(float dt, double realDt) {
  WorldLogScope scope(config_.name);
  time_.deltaTime = dt;
  time_.time += dt;
  // With dt 0.1 after a 2.5 second stall, game time moves by 0.1 and real time by 2.5. The default
  // realDt of 0 falls back to dt.
  time_.realTime += std::max(realDt, static_cast<double>(dt));
  time_.frameCount++;

  for (WorldSystem* s : systems_) s->OnFrameBegin(*this);
  RunStarts();

  accumulator_ += dt;
  int steps = 0;
  const double fixed = time_.fixedDeltaTime;
  // The small tolerance keeps rounding from delaying a step that is due. The fixed step must be
  // above zero, or the loop would not end.
  while (accumulator_ + 1e-9 >= fixed) {
    accumulator_ -= fixed;
    // With a step of 0.02, a limit of 8 and dt 0.5, 25 steps are due: 8 run and 17 are only
    // subtracted, so fixedTime advances by 0.16.
    if (steps++ >= config_.maxPhysicsStepsPerFrame) continue;  // drop the backlog
    time_.fixedTime += fixed;
    RunHook<&Component::OnFixedUpdate, &Component::noFixedUpdate_>(fixedUpdaters_);
    for (WorldSystem* s : systems_) s->OnFixedStep(*this, static_cast<float>(fixed));
  }
  // Components created during the fixed steps are started here, so they already take part in this
  // frame's OnUpdate.
  RunStarts();

  RunHook<&Component::OnUpdate, &Component::noUpdate_>(updaters_);
  routines_.Tick(time_.frameCount, dt);
  RunHook<&Component::OnLateUpdate, &Component::noLateUpdate_>(lateUpdaters_);
  for (WorldSystem* s : systems_) s->OnFrameEnd(*this);
  ProcessDestroys();
  if (hooksDirty_) CompactHooks();
}

// Components created during the walk wait for the next frame, as they are
// not started yet; destroyed ones stay allocated until the frame's end.
template <auto Hook, bool Component::*Skip>
void World::RunHook(std::vector<Component*>& list) {
  // Every component here is cold in a big world: fetch a few ahead.
  constexpr size_t kAhead = 4;
  // Hooks may append to the list, so the walk uses an index and the length from before it began;
  // iterators could be invalidated.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) __builtin_prefetch(list[i + kAhead]);
    Component* c = list[i];
    if (c->*Skip || !c->started_ || !c->wasActive_) continue;
    (c->*Hook)();
    // The flag was set during the call. Removal waits for CompactHooks at the frame's end, as
    // erasing here would shift the entries being walked.
    if (c->*Skip) hooksDirty_ = true;
  }
}

void World::CompactHooks() {
  hooksDirty_ = false;
  std::erase_if(updaters_, [](Component* c) { return c->destroyed_ || c->noUpdate_; });
  std::erase_if(lateUpdaters_, [](Component* c) { return c->destroyed_ || c->noLateUpdate_; });
  std::erase_if(fixedUpdaters_, [](Component* c) { return c->destroyed_ || c->noFixedUpdate_; });
}

void World::Destroy(GameObject& object, float delay) {
  if (object.destroyed_) return;
  if (delay > 0) {
    // A delay of 2 requested at time 10 falls due at 12. destroying_ stays unset until then;
    // ProcessDestroys sets it.
    delayedDestroys_.push_back({time_.time + delay, &object});
    return;
  }
  object.destroying_ = true;
  destroyAtEnd_.push_back(&object);
}

void World::Destroy(Component& component) {
  if (component.destroyed_) return;
  component.pendingDestroy_ = true;
  destroyComponentsAtEnd_.push_back(&component);
}

void World::DestroyImmediate(GameObject& object) { DestroyNow(object); }

void World::DestroyComponentNow(Component& c) {
  if (c.destroyed_) return;
  if (c.wasActive_) {
    c.wasActive_ = false;
    c.OnDisable();
  }
  // Set after OnDisable but before OnDestroy, so a destroy request made from OnDestroy returns at
  // the top instead of recursing.
  c.destroyed_ = true;
  if (c.created_) c.OnDestroy();
  routines_.StopAll(&c);
  if (c.worldIndex_ >= 0) {
    // Nulled rather than erased, so the indices of the other components stay right.
    components_[static_cast<size_t>(c.worldIndex_)] = nullptr;
    c.worldIndex_ = -1;
    ++componentHoles_;
  }
  // Components of a destroyed object are freed together with it, so only a surviving owner needs
  // trimming.
  if (!c.owner_->destroyed_) trimmedObjects_.push_back(c.owner_);
  componentsDirty_ = true;
}


void World::DestroyNow(GameObject& object) {
  if (object.destroyed_) return;
  object.destroyed_ = true;
  object.destroying_ = true;
  // Children first, then this object's components.
  std::vector<Transform*> kids = object.transform().children();
  // Works on a copy because each child erases itself from this object's children_ on its way out.
  for (Transform* k : kids) DestroyNow(k->gameObject());
  for (auto& c : object.components_) DestroyComponentNow(*c);
  // A second pass, so that OnDestroy has run across the whole object before any of its components
  // is marked dead here.
  for (auto& c : object.components_) c->MarkDead();
  object.MarkDead();
  // Unlink from the hierarchy without activity callbacks.
  if (Transform* p = object.transform_.parent_) {
    std::erase(p->children_, &object.transform_);
    object.transform_.parent_ = nullptr;
  }
  destroyedObjects_.push_back(&object);
  componentsDirty_ = true;
}

void World::ProcessDestroys() {
  // Calls scheduled for the end of the frame run before destruction.
  while (!endOfFrame_.empty()) {
    std::vector<std::function<void()>> calls;
    // A call that schedules another one has it run in this same frame, by the next pass.
    calls.swap(endOfFrame_);
    for (auto& f : calls) f();
  }
  for (auto& d : delayedDestroys_) {
    if (d.object && time_.time + 1e-6 >= d.due) {
      d.object->destroying_ = true;
      destroyAtEnd_.push_back(d.object);
      d.object.reset();
    }
  }
  std::erase_if(delayedDestroys_, [](const Delayed& d) { return !d.object; });

  // Destruction may request more destruction (OnDestroy destroying others).
  while (!destroyAtEnd_.empty() || !destroyComponentsAtEnd_.empty()) {
    std::vector<Handle<Component>> comps;
    comps.swap(destroyComponentsAtEnd_);
    for (auto& h : comps)
      if (Component* c = h.get()) DestroyComponentNow(*c);
    std::vector<Handle<GameObject>> objs;
    objs.swap(destroyAtEnd_);
    for (auto& h : objs)
      if (GameObject* o = h.get()) DestroyNow(*o);
  }
  if (componentsDirty_) CompactComponents();
}

void World::CompactComponents() {
  componentsDirty_ = false;
  CompactHooks();  // before the destroyed components are freed
  std::erase_if(pendingStart_, [](Component* c) { return c->destroyed_; });
  std::erase_if(pendingCreate_, [](Component* c) { return c->destroyed_; });
  // Free components destroyed on live objects (a destroyed object keeps its
  // components until it is freed itself).
  for (GameObject* o : trimmedObjects_)
    if (!o->destroyed_)
      std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->destroyed_; });
  // Trimming has to come before the objects are freed: an object may have lost a component and
  // then been destroyed in the same frame, and its flag is read above.
  trimmedObjects_.clear();
  // Free destroyed objects in creation order, leaving holes.
  std::sort(destroyedObjects_.begin(), destroyedObjects_.end(),
            [](const GameObject* a, const GameObject* b) { return a->worldIndex_ < b->worldIndex_; });
  for (GameObject* o : destroyedObjects_) objects_[static_cast<size_t>(o->worldIndex_)].reset();
  objectHoles_ += destroyedObjects_.size();
  destroyedObjects_.clear();
  // Closing up needs at least 65 holes and more than an eighth of the list: with 1000 slots that
  // means 126 holes. Every remaining object is then renumbered.
  if (objectHoles_ > 64 && objectHoles_ * 8 > objects_.size()) {
    std::erase(objects_, nullptr);
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->worldIndex_ = static_cast<int>(i);
    objectHoles_ = 0;
  }
  if (componentHoles_ > 256 && componentHoles_ * 8 > components_.size()) {
    std::erase(components_, nullptr);
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->worldIndex_ = static_cast<int>(i);
    componentHoles_ = 0;
  }
}

// Both passes go in creation order, so among equal names an active root wins over any child, and
// then the oldest wins.
GameObject* World::Find(std::string_view name) const {
  for (auto& o : objects_) {
    if (!o || o->destroyed_ || o->transform().parent()) continue;
    if (!o->activeInHierarchy()) continue;
    if (o->name() == name) return o.get();
  }
  for (auto& o : objects_) {
    if (!o || o->destroyed_ || !o->activeInHierarchy()) continue;
    if (o->name() == name) return o.get();
  }
  return nullptr;
}

std::vector<GameObject*> World::FindWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy() && o->tag() == tag) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->destroyed_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

// The pointer is not owned here; a system that dies before the world has to be removed first.
void World::AddSystem(WorldSystem* system) { systems_.push_back(system); }
void World::RemoveSystem(WorldSystem* system) { std::erase(systems_, system); }

void World::AtEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

}  // namespace engine
