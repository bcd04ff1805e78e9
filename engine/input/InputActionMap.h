/*
 * Owns a set of actions and forwards enable, disable and update calls to them, remembering its own
 * state for actions added later.
 */
#pragma once
// A named group of actions enabled and disabled together ("Player", "UI").
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputAction.h"

namespace engine::input {

class InputActionMap {
 public:
  explicit InputActionMap(std::string name) : name_(std::move(name)) {}

  const std::string& name() const { return name_; }
  // The returned reference stays valid for the life of the map, as there is no call to remove an
  // action.
  InputAction& AddAction(std::string name, ActionType type, std::string expectedControl = "Button",
                         bool initialStateCheck = false);
  // nullptr when absent.
  InputAction* FindAction(std::string_view name) const;
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }

  void Enable();
  void Disable();
  bool enabled() const { return enabled_; }
  void Update(const InputState& state, const std::string& scheme);

 private:
  std::string name_;
  // Held by pointer so that growing the vector does not move an action that callers refer to.
  std::vector<std::unique_ptr<InputAction>> actions_;
  bool enabled_ = false;
};

}  // namespace engine::input
