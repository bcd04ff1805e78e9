/*
 * Carries layer and activity changes down the transform tree and hands new components to the
 * world. An object is active in the hierarchy when its own flag and its parent's resulting state
 * are both true, so SetActive and OnParentChanged both recompute through RefreshActive.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name)
    : world_(&world), transform_(*this), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  // By index: a hook may add components.
  for (size_t i = 0; i < components_.size(); ++i)
    if (!components_[i]->destroyed_) components_[i]->OnLayerChanged();
}

void GameObject::SetLayerRecursively(int layer) {
  SetLayer(layer);
  for (Transform* c : transform_.children()) c->gameObject().SetLayerRecursively(layer);
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  const Transform* p = transform_.parent();
  // A root has no parent to hold it back, so it counts as having an active one.
  RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::RefreshActive(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  const bool changed = now != activeInHierarchy_;
  activeInHierarchy_ = now;
  // Called after the new state is stored and before the children are refreshed.
  if (changed) world_->ActivityChanged(*this);
  for (Transform* c : transform_.children()) c->gameObject().RefreshActive(now);
}

void GameObject::OnParentChanged() {
  const Transform* p = transform_.parent();
  RefreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
  // Owner and world are set before Register sees the component.
  c->owner_ = this;
  c->world_ = world_;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_->Register(ref);
  return ref;
}

}  // namespace engine
