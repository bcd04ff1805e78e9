#pragma once
// A set of action maps with its control schemes, built in code or read from
// JSON:
//   {"name": "...", "controlSchemes": [{"name": "Gamepad", "devices": ["Gamepad"]}],
//    "maps": [{"name": "Player", "actions": [
//      {"name": "Move", "type": "Value", "expectedControl": "Vector2",
//       "bindings": [{"composite": "2DVector", "name": "WASD", "mode": 2,
//                     "groups": ["Keyboard&Mouse"], "up": ["<Keyboard>/w"], "down": [...],
//                     "left": [...], "right": [...]},
//                    {"path": "<Gamepad>/leftStick", "groups": ["Gamepad"]}]}]}]}
// The current scheme follows the device used last unless one is set.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/input/InputActionMap.h"

namespace engine::input {

struct ControlScheme {
  std::string name;
  std::vector<DeviceKind> devices;  // every one required
};

class InputActionAsset {
 public:
  explicit InputActionAsset(std::string name = "") : name_(std::move(name)) {}

  // nullptr with `error` set when the definition is malformed (unknown type,
  // unreadable path, missing name).
  static std::unique_ptr<InputActionAsset> FromJson(const nlohmann::json& definition,
                                                    std::string* error);

  const std::string& name() const { return name_; }
  InputActionMap& AddMap(std::string name);
  InputActionMap* FindMap(std::string_view name) const;
  const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
  // "Map/Action" or a bare action name (first match across the maps).
  InputAction* FindAction(std::string_view name) const;

  void AddControlScheme(ControlScheme scheme) { schemes_.push_back(std::move(scheme)); }
  const std::vector<ControlScheme>& controlSchemes() const { return schemes_; }
  int ControlSchemeIndex(std::string_view name) const;  // -1 when absent

  // Pins the scheme ("" follows the last used device again).
  void SetCurrentScheme(std::string scheme);
  const std::string& currentScheme() const { return currentScheme_; }

  void Enable();
  void Disable();
  // One frame: picks the scheme of `lastDevice`, then reads every enabled map.
  void Update(const InputState& state, DeviceKind lastDevice, bool anyDeviceUsed);

 private:
  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<ControlScheme> schemes_;
  std::string currentScheme_;
  bool pinned_ = false;
};

bool DeviceKindFromName(std::string_view name, DeviceKind* out);

}  // namespace engine::input
