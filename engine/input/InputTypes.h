#pragma once
// Plain device records shared by the input state, the backends and the
// action system. Screen positions are pixels with the origin at the bottom left.
#include <array>

#include "engine/core/MathTypes.h"

namespace engine::input {

// Pen and TrackedDevice are known so bindings naming them load; no backend reports them yet.
enum class DeviceKind { Keyboard, Mouse, Pointer, Gamepad, Touchscreen, Joystick, XRController, Pen, TrackedDevice, Any };

enum class MouseButton : int { Left = 0, Right, Middle, Count };

enum class GamepadButton : int {
  South = 0, East, West, North, LeftShoulder, RightShoulder, Start, Select,
  LeftStickPress, RightStickPress, DpadUp, DpadDown, DpadLeft, DpadRight, Count
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0, 0};
  Vec2 deltaPosition{0, 0};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

struct GamepadState {
  bool connected = false;
  Vec2 leftStick{0, 0};   // x right, y up, each in [-1, 1]
  Vec2 rightStick{0, 0};
  float leftTrigger = 0;  // [0, 1]
  float rightTrigger = 0;
  std::array<bool, static_cast<int>(GamepadButton::Count)> buttons{};

  bool Button(GamepadButton b) const { return buttons[static_cast<int>(b)]; }
  Vec2 Dpad() const {
    return {(Button(GamepadButton::DpadRight) ? 1.f : 0.f) - (Button(GamepadButton::DpadLeft) ? 1.f : 0.f),
            (Button(GamepadButton::DpadUp) ? 1.f : 0.f) - (Button(GamepadButton::DpadDown) ? 1.f : 0.f)};
  }
};

struct ScreenRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine::input
