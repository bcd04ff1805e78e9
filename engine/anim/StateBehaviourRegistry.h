#pragma once
// Makes the state behaviours that controller content names ("behaviours":
// ["ShotgunReload"]). The game registers its types; an animator asks for one
// instance per state.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/anim/StateBehaviour.h"

namespace engine::anim {

class StateBehaviourRegistry {
 public:
  using Factory = std::function<std::unique_ptr<StateBehaviour>()>;
  template <class T>
  bool Register(std::string name) {
    return Add(std::move(name), [] { return std::make_unique<T>(); });
  }
  bool Add(std::string name, Factory make);
  // nullptr for a name nobody registered.
  std::unique_ptr<StateBehaviour> Make(std::string_view name) const;
  bool Has(std::string_view name) const;

 private:
  std::unordered_map<std::string, Factory> factories_;
};

}  // namespace engine::anim
