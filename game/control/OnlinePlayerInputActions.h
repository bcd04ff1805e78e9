#pragma once
// The typed face of the "OnlinePlayer" action set (content/input/OnlinePlayer.json):
// its two maps "Player" and "UI", their 31 actions by name, the five control
// schemes, and the callback registration of each map. Other code may look
// actions up by name in asset() instead.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputActionAsset.h"
#include "game/control/ActionMapView.h"
#include "game/control/IPlayerActions.h"
#include "game/control/IUIActions.h"

namespace game {

class OnlinePlayerInputActions {
 public:
  using Action = engine::input::InputAction;
  static constexpr const char* kFile = "input/OnlinePlayer.json";

  // Reads the set from a content folder; nullptr with `error` set when the
  // file cannot be read, is malformed, or lacks a map or an action.
  static std::unique_ptr<OnlinePlayerInputActions> Load(const std::string& contentDir, std::string* error);
  static std::unique_ptr<OnlinePlayerInputActions> FromText(std::string_view definition, const std::string& source,
                                                            std::string* error);

  engine::input::InputActionAsset& asset() { return *asset_; }
  const engine::input::InputActionAsset& asset() const { return *asset_; }
  const std::vector<engine::input::ControlScheme>& controlSchemes() const { return asset_->controlSchemes(); }
  bool Contains(const Action* action) const;
  // nullptr when absent; "Map/Action" or a bare name.
  Action* FindAction(std::string_view nameOrPath) const { return asset_->FindAction(nameOrPath); }
  void Enable() { asset_->Enable(); }
  void Disable() { asset_->Disable(); }

  // The schemes by name; nullptr when the set lacks one.
  const engine::input::ControlScheme* KeyboardMouseScheme() const { return Scheme("Keyboard&Mouse", keyboardMouse_); }
  const engine::input::ControlScheme* GamepadScheme() const { return Scheme("Gamepad", gamepad_); }
  const engine::input::ControlScheme* TouchScheme() const { return Scheme("Touch", touch_); }
  const engine::input::ControlScheme* JoystickScheme() const { return Scheme("Joystick", joystick_); }
  const engine::input::ControlScheme* XRScheme() const { return Scheme("XR", xr_); }

  struct PlayerActions : ActionMapView<IPlayerActions> {
    using ActionMapView::ActionMapView;
    Action *Move = nullptr, *Look = nullptr, *LeftClick = nullptr, *Jump = nullptr, *Run = nullptr,
           *RightClick = nullptr, *MiddleClick = nullptr, *Melee = nullptr, *Grenade = nullptr,
           *LeanLeft = nullptr, *LeanRight = nullptr, *PrimaryWeapon = nullptr, *SecondaryWeapon = nullptr,
           *Crouch = nullptr, *Reload = nullptr, *ToggleMap = nullptr, *Suicide = nullptr, *Menu = nullptr,
           *Chat = nullptr;
  };
  struct UIActions : ActionMapView<IUIActions> {
    using ActionMapView::ActionMapView;
    Action *Navigate = nullptr, *Submit = nullptr, *Cancel = nullptr, *Point = nullptr, *Click = nullptr,
           *ScrollWheel = nullptr, *MiddleClick = nullptr, *RightClick = nullptr,
           *TrackedDevicePosition = nullptr, *TrackedDeviceOrientation = nullptr, *Menu = nullptr, *Chat = nullptr;
  };
  PlayerActions& Player() { return *player_; }
  UIActions& UI() { return *ui_; }

 private:
  OnlinePlayerInputActions() = default;
  const engine::input::ControlScheme* Scheme(std::string_view name, int& index) const;

  std::unique_ptr<engine::input::InputActionAsset> asset_;
  std::unique_ptr<PlayerActions> player_;
  std::unique_ptr<UIActions> ui_;
  // Looked up on first use; -1 until then.
  mutable int keyboardMouse_ = -1, gamepad_ = -1, touch_ = -1, joystick_ = -1, xr_ = -1;
};

}  // namespace game
