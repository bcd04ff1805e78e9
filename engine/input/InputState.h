#pragma once
// What the devices report, frame by frame, free of any platform library: the
// backend feeds events in, the game and the action system read it.
// Call BeginFrame() before the frame's events, then read.
#include <array>
#include <bitset>
#include <string>
#include <vector>

#include "engine/input/InputTypes.h"
#include "engine/input/Key.h"

namespace engine::input {

class InputState {
 public:
  // Starts a frame: clears this-frame edges and deltas, drops touches that
  // ended last frame and turns began/moved touches stationary.
  void BeginFrame();

  // Events.
  void SetKey(Key key, bool down);
  void SetMouseButton(MouseButton button, bool down);
  void SetMousePosition(Vec2 position);
  void AddMouseDelta(Vec2 delta);  // raw motion (also in relative mode)
  void AddScroll(Vec2 scroll);
  void SetGamepad(const GamepadState& pad);
  GamepadState& gamepadMutable() { return gamepad_; }
  void TouchDown(int fingerId, Vec2 position);
  void TouchMove(int fingerId, Vec2 position);
  void TouchUp(int fingerId, Vec2 position, bool canceled = false);
  void AddText(const std::string& utf8) { text_ += utf8; }

  // The left mouse button also acts as a touch (finger id -1), to try the
  // touch controls on a desktop.
  void SetMouseAsTouch(bool on) { mouseAsTouch_ = on; }
  bool mouseAsTouch() const { return mouseAsTouch_; }

  // Keys.
  bool GetKey(Key key) const { return keys_[Index(key)]; }
  bool GetKeyDown(Key key) const { return keysDown_[Index(key)]; }
  bool GetKeyUp(Key key) const { return keysUp_[Index(key)]; }
  bool AnyKeyDown() const { return keysDown_.any(); }
  // Text typed this frame (UTF-8).
  const std::string& text() const { return text_; }

  // Mouse.
  bool GetMouseButton(MouseButton b) const { return mouse_[static_cast<int>(b)]; }
  bool GetMouseButtonDown(MouseButton b) const { return mouseDown_[static_cast<int>(b)]; }
  bool GetMouseButtonUp(MouseButton b) const { return mouseUp_[static_cast<int>(b)]; }
  Vec2 mousePosition() const { return mousePosition_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  Vec2 scroll() const { return scroll_; }

  const GamepadState& gamepad() const { return gamepad_; }
  // Whether the gamepad button went down this frame.
  bool GetGamepadButtonDown(GamepadButton b) const;

  // Touches, in the order their fingers came down.
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
  // Whether any finger came down this frame (kept even if it lifted again).
  bool touchBeganThisFrame() const { return touchBegan_; }

  // The device that sent the latest event, and whether any did this frame
  // (the action system follows it to pick the control scheme).
  DeviceKind lastDevice() const { return lastDevice_; }
  bool deviceUsedThisFrame() const { return deviceUsed_; }

 private:
  static size_t Index(Key k) { return static_cast<size_t>(k); }
  Touch* FindTouch(int fingerId);

  static constexpr size_t kKeys = static_cast<size_t>(Key::Count);
  std::bitset<kKeys> keys_, keysDown_, keysUp_;
  std::array<bool, 3> mouse_{}, mouseDown_{}, mouseUp_{};
  Vec2 mousePosition_{0, 0}, mouseDelta_{0, 0}, scroll_{0, 0};
  GamepadState gamepad_, previousGamepad_;
  std::vector<Touch> touches_;
  bool touchBegan_ = false;
  bool mouseAsTouch_ = false;
  DeviceKind lastDevice_ = DeviceKind::Keyboard;
  bool deviceUsed_ = false;
  void Used(DeviceKind d) { lastDevice_ = d; deviceUsed_ = true; }
  std::string text_;
};

}  // namespace engine::input
