/*
 * Passes enabling, disabling and per-frame updates on to the actions it owns, and finds them by
 * name.
 */
#include "engine/input/InputActionMap.h"

namespace engine::input {

InputAction& InputActionMap::AddAction(std::string name, ActionType type, std::string expectedControl,
                                       bool initialStateCheck) {
  actions_.push_back(std::make_unique<InputAction>(std::move(name), type, std::move(expectedControl),
                                                   initialStateCheck));
  // An action added to a running map joins it at once; otherwise it would stay idle until the next
  // Enable.
  if (enabled_) actions_.back()->Enable();
  return *actions_.back();
}

// With duplicate names the action added first is returned.
InputAction* InputActionMap::FindAction(std::string_view name) const {
  for (auto& a : actions_)
    if (a->name() == name) return a.get();
  return nullptr;
}

void InputActionMap::Enable() {
  enabled_ = true;
  for (auto& a : actions_) a->Enable();
}

void InputActionMap::Disable() {
  enabled_ = false;
  for (auto& a : actions_) a->Disable();
}

// Does not test enabled_: the asset skips disabled maps, and a disabled action only clears its
// edge flags.
void InputActionMap::Update(const InputState& state, const std::string& scheme) {
  for (auto& a : actions_) a->Update(state, scheme);
}

}  // namespace engine::input
