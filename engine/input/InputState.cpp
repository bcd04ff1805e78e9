/*
 * Collects device events into the state that the game reads during a frame. BeginFrame has to come
 * before the frame's events, because it clears the edges, deltas and text they build up, while
 * held keys, buttons and positions carry over. Events that count as use of a device also record it
 * as the latest one, which is what scheme selection follows.
 */
#include "engine/input/InputState.h"

#include <algorithm>

namespace engine::input {

namespace {
constexpr int kMouseTouchId = -1;
}

void InputState::BeginFrame() {
  keysDown_.reset();
  keysUp_.reset();
  mouseDown_ = {};
  mouseUp_ = {};
  mouseDelta_ = {0, 0};
  scroll_ = {0, 0};
  // Button presses are found by comparing with this copy, so it must be taken before the frame's
  // SetGamepad.
  previousGamepad_ = gamepad_;
  touchBegan_ = false;
  deviceUsed_ = false;
  text_.clear();
  // Finished touches stay through the frame in which they ended, so that readers can see the final
  // phase.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0, 0};
  }
}

void InputState::SetKey(Key key, bool down) {
  // Count is one past the last key and would index outside the bitsets.
  if (key == Key::None || key == Key::Count) return;
  const size_t i = Index(key);
  Used(DeviceKind::Keyboard);
  // Only a change sets an edge, so key repeat gives no second press. A key pressed and released
  // within one frame keeps both edges although it ends up not held.
  if (down && !keys_[i]) keysDown_[i] = true;
  if (!down && keys_[i]) keysUp_[i] = true;
  keys_[i] = down;
}

void InputState::SetMouseButton(MouseButton button, bool down) {
  const int i = static_cast<int>(button);
  if (i < 0 || i >= 3) return;
  Used(DeviceKind::Mouse);
  if (down && !mouse_[i]) mouseDown_[i] = true;
  if (!down && mouse_[i]) mouseUp_[i] = true;
  mouse_[i] = down;
  // The touch call comes after the mouse was marked as used, so a click leaves the touchscreen as
  // the latest device.
  if (mouseAsTouch_ && button == MouseButton::Left) {
    if (down) TouchDown(kMouseTouchId, mousePosition_);
    else TouchUp(kMouseTouchId, mousePosition_);
  }
}

void InputState::SetMousePosition(Vec2 position) {
  mousePosition_ = position;
  // Only a drag with the left button held moves the touch. The position alone does not mark the
  // mouse as used; a nonzero delta does.
  if (mouseAsTouch_ && mouse_[0]) TouchMove(kMouseTouchId, position);
}

void InputState::AddMouseDelta(Vec2 delta) {
  mouseDelta_ += delta;
  if (delta != Vec2{0, 0}) Used(DeviceKind::Mouse);
}

void InputState::AddScroll(Vec2 scroll) {
  scroll_ += scroll;
  Used(DeviceKind::Mouse);
}

void InputState::SetGamepad(const GamepadState& pad) {
  // Stick noise below this does not count as using the gamepad.
  constexpr float kDeadZone = 0.2f;
  // Any button change counts, a release included, as does a stick or trigger held beyond the
  // threshold. This needs the old state, so it comes before the assignment.
  const bool moved = glm::length(pad.leftStick) > kDeadZone || glm::length(pad.rightStick) > kDeadZone ||
                     pad.leftTrigger > kDeadZone || pad.rightTrigger > kDeadZone ||
                     pad.buttons != gamepad_.buttons;
  gamepad_ = pad;
  if (moved) Used(DeviceKind::Gamepad);
}

bool InputState::GetGamepadButtonDown(GamepadButton b) const {
  return gamepad_.Button(b) && !previousGamepad_.Button(b);
}

// Skips finished touches, so a finger id that lifts and lands again within a frame gets a new
// entry beside the ended one.
Touch* InputState::FindTouch(int fingerId) {
  for (Touch& t : touches_)
    if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled)
      return &t;
  return nullptr;
}

void InputState::TouchDown(int fingerId, Vec2 position) {
  if (FindTouch(fingerId)) return;  // a repeated down is not a second finger
  touches_.push_back({fingerId, position, {0, 0}, TouchPhase::Began});
  Used(DeviceKind::Touchscreen);
  touchBegan_ = true;
}

void InputState::TouchMove(int fingerId, Vec2 position) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  // Adds up over the frame: x going from 10 to 14 and then 20 gives 4 + 6 = 10.
  t->deltaPosition += position - t->position;
  t->position = position;
  // A touch that lands and moves in the same frame stays Began, or readers would miss its start.
  if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
  Used(DeviceKind::Touchscreen);
}

// An unknown or already finished finger is ignored. Otherwise the last stretch of movement is
// counted before the phase is closed, and the entry remains until the next BeginFrame.
void InputState::TouchUp(int fingerId, Vec2 position, bool canceled) {
  Touch* t = FindTouch(fingerId);
  if (!t) return;
  t->deltaPosition += position - t->position;
  t->position = position;
  t->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
  Used(DeviceKind::Touchscreen);
}

}  // namespace engine::input
