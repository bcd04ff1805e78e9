/*
 * Keeps a list of action sets it does not own, without nulls or duplicates, and has each one read
 * the device state once per Update.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

namespace engine::input {

void InputSystem::AddActions(InputActionAsset* asset) {
  if (asset && std::find(assets_.begin(), assets_.end(), asset) == assets_.end())
    assets_.push_back(asset);
}

void InputSystem::RemoveActions(InputActionAsset* asset) { std::erase(assets_, asset); }

void InputSystem::Update() {
  for (InputActionAsset* a : assets_)
    a->Update(state_, state_.lastDevice(), state_.deviceUsedThisFrame());
}

}  // namespace engine::input
