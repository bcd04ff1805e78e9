/*
 * Keeps component types in a hash map keyed by name; the first registration of a name wins and
 * later ones are refused.
 */
#include "engine/content/ComponentRegistry.h"

#include <algorithm>

namespace engine::content {

bool ComponentRegistry::Add(std::string typeName, Factory make, Reader read) {
  if (typeName.empty() || !make || entries_.count(typeName)) return false;
  // The name is copied here because the next line moves it into the key.
  Entry e{typeName, std::move(make), std::move(read)};
  entries_.emplace(std::move(typeName), std::move(e));
  return true;
}

// The entry pointer survives later Adds, since growing the map does not move its elements.
const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view typeName) const {
  auto it = entries_.find(std::string(typeName));
  return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::TypeNames() const {
  std::vector<std::string> names;
  for (const auto& [name, e] : entries_) names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace engine::content
