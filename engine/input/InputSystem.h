#pragma once
// The client's input service: the device state, what the device is, the
// action sets that read it, and the cursor lock the game asks for. A platform
// backend (SdlInputBackend) fills it; tests fill it by hand.
// Per frame: BeginFrame(), deliver the events, Update().
#include <vector>

#include "engine/input/DeviceInfo.h"
#include "engine/input/InputActionAsset.h"
#include "engine/input/InputState.h"

namespace engine::input {

class InputSystem {
 public:
  InputState& state() { return state_; }
  const InputState& state() const { return state_; }
  DeviceInfo& device() { return device_; }
  const DeviceInfo& device() const { return device_; }

  // Action sets read every frame in Update(); the caller keeps them alive.
  void AddActions(InputActionAsset* asset);
  void RemoveActions(InputActionAsset* asset);

  void BeginFrame() { state_.BeginFrame(); }
  void Update();

  // Locked: the cursor is hidden and held in the window, mouse delta is raw.
  void SetCursorLocked(bool locked) { cursorLocked_ = locked; }
  bool cursorLocked() const { return cursorLocked_; }

 private:
  InputState state_;
  DeviceInfo device_;
  std::vector<InputActionAsset*> assets_;
  bool cursorLocked_ = false;
};

}  // namespace engine::input
