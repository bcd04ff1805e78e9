/*
 * Maps behaviour names to factories: Add fills the map, and Make runs the matching factory to give
 * the caller an instance it owns.
 */
#include "engine/anim/StateBehaviourRegistry.h"

namespace engine::anim {

bool StateBehaviourRegistry::Add(std::string name, Factory make) {
  if (name.empty() || !make) return false;
  // The first factory under a name stays; a second one returns false.
  return factories_.emplace(std::move(name), std::move(make)).second;
}

std::unique_ptr<StateBehaviour> StateBehaviourRegistry::Make(std::string_view name) const {
  auto it = factories_.find(std::string(name));
  return it == factories_.end() ? nullptr : it->second();
}

bool StateBehaviourRegistry::Has(std::string_view name) const { return factories_.count(std::string(name)) > 0; }

}  // namespace engine::anim
