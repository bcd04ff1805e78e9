#include "engine/physics/internal/ContactTracker.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactListener.h"
#include "engine/physics/RigidBody.h"

namespace engine::physics_internal {

void ContactTracker::Add(Collider* a, Collider* b, bool trigger, const Vec3& point, const Vec3& normalOnB,
                         float distance, const Vec3& velocityA, const Vec3& velocityB) {
  if (a == b) return;
  Touch t;
  t.trigger = trigger;
  t.point = point;
  t.distance = distance;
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
  Key key{t.a->id(), t.b->id()};
  auto it = current_.find(key);
  if (it == current_.end()) {
    current_.emplace(key, std::move(t));
  } else if (distance < it->second.distance) {
    it->second = std::move(t);  // keep the deepest point of the pair
  }
}

void ContactTracker::Dispatch() {
  // Callbacks may destroy colliders or start new contacts; work on our own copy.
  std::map<Key, Touch> now = std::move(current_);
  current_.clear();
  for (auto& [key, touch] : now) Deliver(touch, previous_.count(key) ? Phase::Stay : Phase::Enter);
  for (auto& [key, touch] : previous_)
    if (!now.count(key)) Deliver(touch, Phase::Exit);
  previous_ = std::move(now);
}

void ContactTracker::Deliver(const Touch& t, Phase phase) {
  Collider* a = t.a.get();
  Collider* b = t.b.get();
  if (a) DeliverSide(a, b, t, true, phase);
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

  std::vector<GameObject*> targets{&self->gameObject()};
  if (RigidBody* body = self->attachedRigidbody())
    if (&body->gameObject() != targets[0]) targets.push_back(&body->gameObject());
  std::vector<Handle<Component>> listeners;
  for (GameObject* o : targets)
    for (auto& comp : o->components())
      if (dynamic_cast<ContactListener*>(comp.get())) listeners.emplace_back(comp.get());
  Handle<Collider> selfHandle(self);
  Handle<Collider> otherHandle(other);
  for (auto& h : listeners) {
    Component* comp = h.get();
    if (!comp || !comp->isActiveAndEnabled() || !selfHandle) continue;
    if (other && !otherHandle) c.otherCollider = nullptr, c.otherObject = nullptr, c.otherBody = nullptr;
    auto* l = dynamic_cast<ContactListener*>(comp);
    switch (phase) {
      case Phase::Enter: t.trigger ? l->OnTriggerEnter(c) : l->OnContactEnter(c); break;
      case Phase::Stay: t.trigger ? l->OnTriggerStay(c) : l->OnContactStay(c); break;
      case Phase::Exit: t.trigger ? l->OnTriggerExit(c) : l->OnContactExit(c); break;
    }
  }
}

}  // namespace engine::physics_internal
