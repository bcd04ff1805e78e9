/*
 * Builds a set of action maps and control schemes from JSON and drives it frame by frame. FromJson
 * works down from schemes to maps, actions and bindings, and gives up at the first entry its
 * checks reject, discarding the half-built asset. Maps start disabled, so Enable has to run before
 * Update reads anything. Update settles the current scheme first and then hands it to the enabled
 * maps, which use it to filter their bindings.
 */
#include "engine/input/InputActionAsset.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine::input {
namespace {

using nlohmann::json;

// Appends to `out` one path for a string, or the paths of a list, calling itself for each item so
// that nested lists are flattened. On failure `out` may already hold the earlier paths; an empty
// list succeeds and adds nothing.
bool ParsePaths(const json& list, std::vector<ControlPath>& out, std::string* error) {
  if (list.is_string()) {
    auto p = ControlPath::Parse(list.get<std::string>());
    if (!p) {
      *error = "unknown control path '" + list.get<std::string>() + "'";
      return false;
    }
    out.push_back(*p);
    return true;
  }
  if (!list.is_array()) {
    *error = "a binding part must be a path or a list of paths";
    return false;
  }
  for (const json& item : list)
    if (!ParsePaths(item, out, error)) return false;
  return true;
}

// Fills `b` either as a composite, whose paths go to the four directions, or as a plain binding,
// whose paths go to `controls`. When it returns false `b` may be partly filled, and the caller
// drops it.
bool ParseBinding(const json& j, InputBinding& b, std::string* error) {
  if (!j.is_object()) {
    *error = "a binding must be an object";
    return false;
  }
  b.name = j.value("name", "");
  // A single string or a list is accepted, and list items that are not strings are skipped.
  // Without groups the binding is active under any scheme.
  if (auto g = j.find("groups"); g != j.end()) {
    if (g->is_string()) {
      b.groups.push_back(g->get<std::string>());
    } else if (g->is_array()) {
      for (const json& s : *g)
        if (s.is_string()) b.groups.push_back(s.get<std::string>());
    }
  }
  if (j.contains("composite")) {
    if (j.value("composite", "") != "2DVector") {
      *error = "unknown composite in binding '" + b.name + "'";
      return false;
    }
    b.isComposite = true;
    const int mode = j.value("mode", 0);
    // Checked before the cast because CompositeMode has only the values 0 to 2. A missing mode
    // gives 0, DigitalNormalized.
    if (mode < 0 || mode > 2) {
      *error = "composite mode must be 0, 1 or 2";
      return false;
    }
    b.mode = static_cast<CompositeMode>(mode);
    for (auto [key, part] : {std::pair{"up", &b.up}, {"down", &b.down}, {"left", &b.left},
                             {"right", &b.right}}) {
      // A direction that is left out is no error: its part stays empty and reads zero.
      if (auto it = j.find(key); it != j.end() && !ParsePaths(*it, *part, error)) return false;
    }
    return true;
  }
  if (!j.contains("path")) {
    *error = "a binding needs a path or a composite";
    return false;
  }
  return ParsePaths(j["path"], b.controls, error);
}

// Matches case exactly and leaves `out` unwritten for an unknown name, so the result must be
// tested before the type is used.
bool ParseType(const std::string& s, ActionType* out) {
  if (s == "Value") *out = ActionType::Value;
  else if (s == "Button") *out = ActionType::Button;
  else if (s == "PassThrough") *out = ActionType::PassThrough;
  else return false;
  return true;
}

}  // namespace

// Takes the bare name, without the angle brackets of a control path, and is case sensitive. `out`
// is written only on a match.
bool DeviceKindFromName(std::string_view n, DeviceKind* out) {
  static const std::pair<std::string_view, DeviceKind> kNames[] = {
      {"Keyboard", DeviceKind::Keyboard}, {"Mouse", DeviceKind::Mouse},
      {"Pointer", DeviceKind::Pointer}, {"Gamepad", DeviceKind::Gamepad},
      {"Touchscreen", DeviceKind::Touchscreen}, {"Joystick", DeviceKind::Joystick},
      {"XRController", DeviceKind::XRController}, {"Pen", DeviceKind::Pen},
      {"TrackedDevice", DeviceKind::TrackedDevice},
  };
  for (auto& [name, kind] : kNames)
    if (name == n) {
      *out = kind;
      return true;
    }
  return false;
}

std::unique_ptr<InputActionAsset> InputActionAsset::FromJson(const json& def, std::string* error) {
  // Stands in when the caller passes no error string, so that the code below can write through
  // `error` without testing it.
  std::string scratch;
  if (!error) error = &scratch;
  if (!def.is_object()) {
    *error = "an action definition must be an object";
    return nullptr;
  }
  auto asset = std::make_unique<InputActionAsset>(def.value("name", ""));
  if (auto s = def.find("controlSchemes"); s != def.end() && s->is_array()) {
    for (const json& js : *s) {
      if (!js.is_object() || !js.contains("name") || !js["name"].is_string()) {
        *error = "a control scheme needs a name";
        return nullptr;
      }
      ControlScheme scheme{js["name"].get<std::string>(), {}};
      // A scheme without devices is valid, but Update never selects it; only SetCurrentScheme can.
      for (const json& d : js.value("devices", json::array())) {
        DeviceKind kind;
        if (!d.is_string() || !DeviceKindFromName(d.get<std::string>(), &kind)) {
          *error = "unknown device in scheme '" + scheme.name + "'";
          return nullptr;
        }
        // Schemes are kept in the order of the definition, which decides between two that list the
        // same device.
        scheme.devices.push_back(kind);
      }
      asset->AddControlScheme(std::move(scheme));
    }
  }
  for (const json& jm : def.value("maps", json::array())) {
    if (!jm.is_object() || !jm.contains("name") || !jm["name"].is_string()) {
      *error = "an action map needs a name";
      return nullptr;
    }
    // The reference survives later AddMap calls because the vector holds pointers to the maps, not
    // the maps themselves.
    InputActionMap& map = asset->AddMap(jm["name"].get<std::string>());
    for (const json& ja : jm.value("actions", json::array())) {
      if (!ja.is_object() || !ja.contains("name") || !ja["name"].is_string()) {
        *error = "an action in map '" + map.name() + "' has no name";
        return nullptr;
      }
      ActionType type;
      // An action that gives no type is a Button.
      const std::string typeName = ja.value("type", "Button");
      if (!ParseType(typeName, &type)) {
        *error = "unknown action type '" + typeName + "'";
        return nullptr;
      }
      InputAction& action = map.AddAction(ja["name"].get<std::string>(), type,
                                          ja.value("expectedControl", "Button"),
                                          ja.value("initialStateCheck", false));
      for (const json& jb : ja.value("bindings", json::array())) {
        InputBinding b;
        if (!ParseBinding(jb, b, error)) {
          *error = "action '" + action.name() + "': " + *error;
          return nullptr;
        }
        action.AddBinding(std::move(b));
      }
    }
  }
  return asset;
}

InputActionMap& InputActionAsset::AddMap(std::string name) {
  maps_.push_back(std::make_unique<InputActionMap>(std::move(name)));
  return *maps_.back();
}

// Names are not checked for duplicates when maps are added; the first one added is found.
InputActionMap* InputActionAsset::FindMap(std::string_view name) const {
  for (auto& m : maps_)
    if (m->name() == name) return m.get();
  return nullptr;
}

InputAction* InputActionAsset::FindAction(std::string_view name) const {
  // Only the first slash splits: "UI/a/b" looks for the action "a/b" in the map "UI". A name with
  // a slash never falls back to searching the other maps.
  if (size_t slash = name.find('/'); slash != std::string_view::npos) {
    InputActionMap* map = FindMap(name.substr(0, slash));
    return map ? map->FindAction(name.substr(slash + 1)) : nullptr;
  }
  for (auto& m : maps_)
    if (InputAction* a = m->FindAction(name)) return a;
  return nullptr;
}

int InputActionAsset::ControlSchemeIndex(std::string_view name) const {
  for (size_t i = 0; i < schemes_.size(); ++i)
    if (schemes_[i].name == name) return static_cast<int>(i);
  return -1;
}

// An empty name also clears the current scheme, so bindings of all groups are active until a
// device that some scheme lists is used.
void InputActionAsset::SetCurrentScheme(std::string scheme) {
  // Must come before the move, which leaves `scheme` with unspecified content.
  pinned_ = !scheme.empty();
  currentScheme_ = std::move(scheme);
}

// Reaches only the maps present now; one added later stays disabled until it is enabled itself.
void InputActionAsset::Enable() {
  for (auto& m : maps_) m->Enable();
}

void InputActionAsset::Disable() {
  for (auto& m : maps_) m->Disable();
}

void InputActionAsset::Update(const InputState& state, DeviceKind lastDevice, bool anyDeviceUsed) {
  // With the schemes "Keyboard&Mouse" (Keyboard, Mouse) and "Gamepad" (Gamepad), a mouse event
  // selects the first. In a frame without input, or when no scheme lists the device, the previous
  // scheme stays.
  if (!pinned_ && anyDeviceUsed) {
    for (const ControlScheme& s : schemes_)
      if (std::find(s.devices.begin(), s.devices.end(), lastDevice) != s.devices.end()) {
        currentScheme_ = s.name;
        break;
      }
  }
  // Runs after the choice above, so the input that switches the scheme is already read under the
  // new one.
  for (auto& m : maps_)
    if (m->enabled()) m->Update(state, currentScheme_);
}

}  // namespace engine::input
