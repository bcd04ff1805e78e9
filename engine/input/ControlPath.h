#pragma once
// One device control named by a binding path, parsed once and read each frame:
//   <Keyboard>/w  <Keyboard>/leftShift  <Keyboard>/1
//   <Mouse>/leftButton|rightButton|middleButton|position|delta|scroll
//   <Pointer>/position|delta|press          (mouse, or the first touch)
//   <Gamepad>/leftStick|rightStick[/up|down|left|right]  <Gamepad>/dpad[/up|...]
//   <Gamepad>/leftTrigger|rightTrigger|buttonSouth|buttonEast|buttonWest|buttonNorth|
//             leftShoulder|rightShoulder|start|select|leftStickPress|rightStickPress
//   <Touchscreen>/primaryTouch/tap|press|position|delta  <Touchscreen>/touch*/press|position
//   */{Submit} (Enter, Space, the gamepad's south button)  */{Cancel} (Escape, east button)
//   <Joystick>/..., <XRController>/..., <Pen>/..., <TrackedDevice>/...: known devices
//   without a backend; they read zero.
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/InputState.h"

namespace engine::input {

struct ControlReading {
  Vec2 value{0, 0};          // buttons read (0 or 1, 0)
  bool pressedThisFrame = false;
  bool releasedThisFrame = false;
  DeviceKind device = DeviceKind::Keyboard;  // the device that produced the value
  float Magnitude() const;
};

class ControlPath {
 public:
  // nullopt when the path names no known device or control.
  static std::optional<ControlPath> Parse(std::string_view path);

  ControlReading Read(const InputState& state) const;
  DeviceKind device() const { return device_; }
  const std::string& text() const { return text_; }

 private:
  enum class Control {
    Key, MouseButton, MousePosition, MouseDelta, MouseScroll,
    PointerPosition, PointerDelta, PointerPress,
    Stick, StickDirection, Dpad, DpadDirection, Trigger, PadButton,
    PrimaryTouchPress, PrimaryTouchPosition, PrimaryTouchDelta, AnyTouchPress, AnyTouchPosition,
    Submit, Cancel, Unsupported
  };
  enum class Dir { None, Up, Down, Left, Right };

  ControlReading ReadButton(bool held, bool down, bool up) const;

  std::string text_;
  DeviceKind device_ = DeviceKind::Keyboard;
  Control control_ = Control::Unsupported;
  int index_ = 0;  // key, mouse button, gamepad button, stick (0 left, 1 right), trigger
  Dir dir_ = Dir::None;
};

}  // namespace engine::input
