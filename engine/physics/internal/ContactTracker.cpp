/*
 * Compares the pairs touching in this step with those of the last one and tells listeners what
 * began, goes on or ended. Add collects raw points, several per pair if need be, and Dispatch
 * merges them to one touch per pair. Both lists are then sorted by key, so a binary search decides
 * between enter, stay and exit. Touches hold handles rather than pointers, because callbacks may
 * destroy what a later delivery refers to.
 */
#include "engine/physics/internal/ContactTracker.h"

#include <algorithm>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics_internal {

void ContactTracker::Add(Collider* a, Collider* b, bool trigger, const Vec3& point, const Vec3& normalOnB,
                         float distance, const Vec3& velocityA, const Vec3& velocityB) {
  if (a == b) return;
  Touch& t = current_.emplace_back();
  t.order = static_cast<std::uint32_t>(current_.size());
  t.trigger = trigger;
  t.point = point;
  t.distance = distance;
  // The lower id becomes side a, so ids 7 and 3 give the key {3, 7} whichever way round they
  // arrive. Swapping the sides also flips the normal and exchanges the velocities.
  if (a->id() < b->id()) {
    t.a = a;
    t.b = b;
    t.normalOnB = normalOnB;
    t.velocityA = velocityA;
    t.velocityB = velocityB;
  } else {
    t.a = b;
    t.b = a;
    t.normalOnB = -normalOnB;
    t.velocityA = velocityB;
    t.velocityB = velocityA;
  }
  t.key = {std::min(a->id(), b->id()), std::max(a->id(), b->id())};
}

void ContactTracker::Merge(std::vector<Touch>& touches) {
  std::sort(touches.begin(), touches.end(), [](const Touch& x, const Touch& y) {
    // std::sort does not keep equal elements in order; comparing arrival makes the result
    // repeatable.
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });
  size_t kept = 0;
  for (size_t i = 0; i < touches.size(); ++i) {
    if (kept > 0 && touches[kept - 1].key == touches[i].key) {
      // A separation of -0.02 replaces one of -0.01; an equal one does not, so the earlier point
      // stays.
      if (touches[i].distance < touches[kept - 1].distance) touches[kept - 1] = std::move(touches[i]);
      continue;
    }
    if (kept != i) touches[kept] = std::move(touches[i]);
    ++kept;
  }
  touches.resize(kept);
}

bool ContactTracker::Holds(const std::vector<Touch>& sorted, const Key& key) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), key, [](const Touch& t, const Key& k) { return t.key < k; });
  return it != sorted.end() && it->key == key;
}

void ContactTracker::Dispatch() {
  // Callbacks may destroy colliders; what is delivered is this step's own list.
  now_.swap(current_);
  current_.clear();
  Merge(now_);
  for (const Touch& touch : now_) Deliver(touch, Holds(previous_, touch.key) ? Phase::Stay : Phase::Enter);
  // An exit carries the point, normal and velocities of the last step in which the pair touched.
  for (const Touch& touch : previous_)
    if (!Holds(now_, touch.key)) Deliver(touch, Phase::Exit);
  previous_.swap(now_);
  now_.clear();
}

void ContactTracker::Deliver(const Touch& t, Phase phase) {
  Collider* a = t.a.get();
  Collider* b = t.b.get();
  if (a) DeliverSide(a, b, t, true, phase);
  // Callbacks for side a may have destroyed either collider, so both handles are read again.
  a = t.a.get();
  b = t.b.get();
  if (b) DeliverSide(b, a, t, false, phase);
}

void ContactTracker::DeliverSide(Collider* self, Collider* other, const Touch& t, bool sideA, Phase phase) {
  Contact c;
  c.collider = self;
  c.otherCollider = other;
  c.otherObject = other ? &other->gameObject() : nullptr;
  c.otherBody = other ? other->attachedRigidbody() : nullptr;
  c.point = t.point;
  c.normal = sideA ? t.normalOnB : -t.normalOnB;
  c.relativeVelocity = sideA ? t.velocityA - t.velocityB : t.velocityB - t.velocityA;
  c.isTrigger = t.trigger;

  GameObject* targets[2] = {&self->gameObject(), nullptr};
  // A collider below its body notifies both objects; when they are the same one, the second slot
  // stays null and nobody is told twice.
  if (RigidBody* body = self->attachedRigidbody())
    if (&body->gameObject() != targets[0]) targets[1] = &body->gameObject();
  // Listeners found before any is called: a callback may add or remove
  // components. The list is cleared first, since a callback never delivers.
  listeners_.clear();
  for (GameObject* o : targets)
    if (o)
      for (auto& comp : o->components())
        if (AsListener(comp.get())) listeners_.emplace_back(comp.get());
  Handle<Collider> selfHandle(self);
  Handle<Collider> otherHandle(other);
  for (size_t i = 0; i < listeners_.size(); ++i) {
    Handle<Component>& h = listeners_[i];
    Component* comp = h.get();
    // An earlier callback in this loop may have removed or disabled this listener, or destroyed
    // the collider it is told about.
    if (!comp || !comp->isActiveAndEnabled() || !selfHandle) continue;
    // The other collider went away during the loop: the remaining listeners are still called, but
    // with null instead of dangling pointers.
    if (other && !otherHandle) c.otherCollider = nullptr, c.otherObject = nullptr, c.otherBody = nullptr;
    ContactListener* l = AsListener(comp);
    switch (phase) {
      case Phase::Enter: t.trigger ? l->OnTriggerEnter(c) : l->OnContactEnter(c); break;
      case Phase::Stay: t.trigger ? l->OnTriggerStay(c) : l->OnContactStay(c); break;
      case Phase::Exit: t.trigger ? l->OnTriggerExit(c) : l->OnContactExit(c); break;
    }
  }
}

ContactListener* ContactTracker::AsListener(Component* c) {
  // typeid on the dereferenced pointer gives the object's dynamic class, so each derived class
  // gets its own entry.
  const std::type_info& type = typeid(*c);
  auto it = std::find_if(types_.begin(), types_.end(), [&](const ListenerType& e) { return *e.type == type; });
  if (it == types_.end()) {
    auto* l = dynamic_cast<ContactListener*>(c);
    types_.push_back({&type, l != nullptr, l ? reinterpret_cast<char*>(l) - reinterpret_cast<char*>(c) : 0});
    return l;
  }
  if (!it->listens) return nullptr;
  return reinterpret_cast<ContactListener*>(reinterpret_cast<char*>(c) + it->offset);
}

}  // namespace engine::physics_internal
