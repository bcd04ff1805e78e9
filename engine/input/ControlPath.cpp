/*
 * Turns textual control paths such as "<Gamepad>/leftStick/up" into a compact form and reads that
 * form against an input state. Parse does the string work once, storing a device, a kind of
 * control, an index and a direction; Read then switches on the kind and needs no text. The meaning
 * of the index depends on the kind: a key, a mouse or pad button, or left and right as 0 and 1, so
 * both methods must agree on it. Button-like controls go through ReadButton, which gives them the
 * same value shape as analogue ones.
 */
#include "engine/input/ControlPath.h"

#include <cmath>
#include <utility>

namespace engine::input {
namespace {

// Names match exactly, including case. Sticks, triggers and the dpad are absent because Parse
// handles them before asking here.
std::optional<GamepadButton> PadButtonFromName(std::string_view n) {
  static const std::pair<std::string_view, GamepadButton> kNames[] = {
      {"buttonSouth", GamepadButton::South}, {"buttonEast", GamepadButton::East},
      {"buttonWest", GamepadButton::West}, {"buttonNorth", GamepadButton::North},
      {"leftShoulder", GamepadButton::LeftShoulder}, {"rightShoulder", GamepadButton::RightShoulder},
      {"start", GamepadButton::Start}, {"select", GamepadButton::Select},
      {"leftStickPress", GamepadButton::LeftStickPress},
      {"rightStickPress", GamepadButton::RightStickPress},
  };
  for (auto& [name, b] : kNames)
    if (name == n) return b;
  return std::nullopt;
}

// The first entry in the touch list counts as primary; null when there are no touches, which
// callers must check.
const Touch* PrimaryTouch(const InputState& s) {
  return s.touches().empty() ? nullptr : &s.touches().front();
}

// Gives one half of an axis as a non-negative amount: a stick at y -0.6 reads 0.6 for down and 0
// for up. The numbers must agree with Dir, as Read passes it in as an int.
float DirComponent(Vec2 v, int dir) {
  switch (dir) {
    case 1: return std::max(0.f, v.y);
    case 2: return std::max(0.f, -v.y);
    case 3: return std::max(0.f, -v.x);
    case 4: return std::max(0.f, v.x);
    default: return 0;
  }
}

}  // namespace

// Buttons give 1 or 0 and a stick at (0.3, 0.4) gives 0.5. Nothing is clamped, so positions and
// deltas can give large results.
float ControlReading::Magnitude() const { return std::sqrt(value.x * value.x + value.y * value.y); }

// Returns nullopt for an unknown device or a control name it rejects, so a caller can tell a bad
// path from one that merely reads zero. Matching is case-sensitive.
std::optional<ControlPath> ControlPath::Parse(std::string_view path) {
  // These two have no angle brackets and would fail the check below. They belong to no single
  // device, so Read decides which one to report.
  if (path == "*/{Submit}" || path == "*/{Cancel}") {
    ControlPath p;
    p.text_ = std::string(path);
    p.device_ = DeviceKind::Any;
    p.control_ = path == "*/{Submit}" ? Control::Submit : Control::Cancel;
    return p;
  }
  if (path.size() < 3 || path[0] != '<') return std::nullopt;
  const size_t close = path.find(">/");
  if (close == std::string_view::npos) return std::nullopt;
  // For "<Gamepad>/leftStick/up" this gives "Gamepad", then "leftStick" in rest and "up" in sub.
  // The leading '<' puts close at 1 or more, so the length cannot wrap around.
  const std::string_view dev = path.substr(1, close - 1);
  std::string_view rest = path.substr(close + 2);
  std::string_view sub;
  // Only the first slash splits; any later one stays inside sub.
  if (size_t slash = rest.find('/'); slash != std::string_view::npos) {
    sub = rest.substr(slash + 1);
    rest = rest.substr(0, slash);
  }
  ControlPath p;
  p.text_ = std::string(path);
  auto dirOf = [](std::string_view s) {
    if (s == "up") return Dir::Up;
    if (s == "down") return Dir::Down;
    if (s == "left") return Dir::Left;
    if (s == "right") return Dir::Right;
    return Dir::None;
  };

  if (dev == "Keyboard") {
    p.device_ = DeviceKind::Keyboard;
    const Key k = KeyFromName(rest);
    // Keys have no parts, so anything after a second slash is refused along with unknown names.
    if (k == Key::None || !sub.empty()) return std::nullopt;
    p.control_ = Control::Key;
    p.index_ = static_cast<int>(k);
  } else if (dev == "Mouse") {
    p.device_ = DeviceKind::Mouse;
    // Read casts the index straight to MouseButton, so 0, 1 and 2 must stay in step with that
    // enum.
    if (rest == "leftButton") p.control_ = Control::MouseButton, p.index_ = 0;
    else if (rest == "rightButton") p.control_ = Control::MouseButton, p.index_ = 1;
    else if (rest == "middleButton") p.control_ = Control::MouseButton, p.index_ = 2;
    else if (rest == "position") p.control_ = Control::MousePosition;
    else if (rest == "delta") p.control_ = Control::MouseDelta;
    else if (rest == "scroll") p.control_ = Control::MouseScroll;
    else return std::nullopt;
  } else if (dev == "Pointer") {
    p.device_ = DeviceKind::Pointer;
    if (rest == "position") p.control_ = Control::PointerPosition;
    else if (rest == "delta") p.control_ = Control::PointerDelta;
    else if (rest == "press") p.control_ = Control::PointerPress;
    else return std::nullopt;
  } else if (dev == "Gamepad") {
    p.device_ = DeviceKind::Gamepad;
    if (rest == "leftStick" || rest == "rightStick") {
      p.index_ = rest == "leftStick" ? 0 : 1;
      p.dir_ = dirOf(sub);
      // An empty sub means the whole stick and yields a two-axis value; a sub that names no
      // direction is an error rather than a whole stick.
      if (!sub.empty() && p.dir_ == Dir::None) return std::nullopt;
      p.control_ = sub.empty() ? Control::Stick : Control::StickDirection;
    } else if (rest == "dpad") {
      p.dir_ = dirOf(sub);
      if (!sub.empty() && p.dir_ == Dir::None) return std::nullopt;
      p.control_ = sub.empty() ? Control::Dpad : Control::DpadDirection;
    } else if (rest == "leftTrigger" || rest == "rightTrigger") {
      p.control_ = Control::Trigger;
      p.index_ = rest == "leftTrigger" ? 0 : 1;
    } else if (auto b = PadButtonFromName(rest)) {
      p.control_ = Control::PadButton;
      p.index_ = static_cast<int>(*b);
    } else {
      return std::nullopt;
    }
  } else if (dev == "Touchscreen") {
    p.device_ = DeviceKind::Touchscreen;
    if (rest == "primaryTouch") {
      if (sub == "tap" || sub == "press") p.control_ = Control::PrimaryTouchPress;
      else if (sub == "position") p.control_ = Control::PrimaryTouchPosition;
      else if (sub == "delta") p.control_ = Control::PrimaryTouchDelta;
      else return std::nullopt;
    } else if (rest == "touch*" || rest.starts_with("touch")) {
      if (sub == "press") p.control_ = Control::AnyTouchPress;
      else if (sub == "position") p.control_ = Control::AnyTouchPosition;
      else return std::nullopt;
    } else if (rest == "position") {
      p.control_ = Control::PrimaryTouchPosition;
    } else if (rest == "delta") {
      p.control_ = Control::PrimaryTouchDelta;
    } else {
      return std::nullopt;
    }
  } else if (dev == "Joystick") {
    // For this device and the three after it the control name is not examined: the path parses,
    // and control_ keeps its initial value.
    p.device_ = DeviceKind::Joystick;
  } else if (dev == "XRController") {
    p.device_ = DeviceKind::XRController;
  } else if (dev == "Pen") {
    p.device_ = DeviceKind::Pen;
  } else if (dev == "TrackedDevice") {
    p.device_ = DeviceKind::TrackedDevice;
  } else {
    return std::nullopt;
  }
  return p;
}

// Puts the held state in x as 1 or 0, so Magnitude works for buttons too. Callers whose path can
// be served by several devices replace the device afterwards.
ControlReading ControlPath::ReadButton(bool held, bool down, bool up) const {
  ControlReading r;
  r.device = device_;
  r.value = {held ? 1.f : 0.f, 0};
  r.pressedThisFrame = down;
  r.releasedThisFrame = up;
  return r;
}

// Positions, deltas, sticks and triggers fill only the value and device; the press and release
// flags are set by the button-like cases.
ControlReading ControlPath::Read(const InputState& s) const {
  ControlReading r;
  r.device = device_;
  const GamepadState& pad = s.gamepad();
  const Touch* primary = PrimaryTouch(s);
  switch (control_) {
    case Control::Key: {
      const Key k = static_cast<Key>(index_);
      return ReadButton(s.GetKey(k), s.GetKeyDown(k), s.GetKeyUp(k));
    }
    case Control::MouseButton: {
      const auto b = static_cast<MouseButton>(index_);
      return ReadButton(s.GetMouseButton(b), s.GetMouseButtonDown(b), s.GetMouseButtonUp(b));
    }
    case Control::MousePosition: r.value = s.mousePosition(); return r;
    case Control::MouseDelta: r.value = s.mouseDelta(); return r;
    case Control::MouseScroll: r.value = s.scroll(); return r;
    case Control::PointerPosition:
      // Any touch in the list takes precedence over the mouse, and the reported device follows the
      // source used.
      r.value = primary ? primary->position : s.mousePosition();
      r.device = primary ? DeviceKind::Touchscreen : DeviceKind::Mouse;
      return r;
    case Control::PointerDelta: {
      const Vec2 touchDelta = primary ? primary->deltaPosition : Vec2{0, 0};
      // The longer movement wins: a touch delta of (3, 4) has length 5 and beats a mouse delta of
      // (0, 2). Ties go to the mouse, which also covers no touch and no movement.
      const bool useTouch = glm::length(touchDelta) > glm::length(s.mouseDelta());
      r.value = useTouch ? touchDelta : s.mouseDelta();
      r.device = useTouch ? DeviceKind::Touchscreen : DeviceKind::Mouse;
      return r;
    }
    case Control::PointerPress:
    case Control::PrimaryTouchPress:
    case Control::AnyTouchPress: {
      // An ended or cancelled touch can still be in the list, so its presence alone does not mean
      // held. A cancelled one reads as neither held nor released.
      const bool touchHeld = primary && primary->phase != TouchPhase::Ended &&
                             primary->phase != TouchPhase::Canceled;
      const bool touchDown = primary && primary->phase == TouchPhase::Began;
      const bool touchUp = primary && primary->phase == TouchPhase::Ended;
      // Only the pointer falls back to the left mouse button. The touch controls go on without a
      // primary touch and read as not held.
      if (control_ == Control::PointerPress && !primary) {
        r = ReadButton(s.GetMouseButton(MouseButton::Left), s.GetMouseButtonDown(MouseButton::Left),
                       s.GetMouseButtonUp(MouseButton::Left));
        r.device = DeviceKind::Mouse;
        return r;
      }
      // The extra check also reports a press when a touch began this frame but the first touch is
      // in another phase, such as a second finger landing.
      r = ReadButton(touchHeld, touchDown || s.touchBeganThisFrame(), touchUp);
      r.device = DeviceKind::Touchscreen;
      return r;
    }
    case Control::PrimaryTouchPosition:
    case Control::AnyTouchPosition:
      if (primary) r.value = primary->position;
      return r;
    case Control::PrimaryTouchDelta:
      if (primary) r.value = primary->deltaPosition;
      return r;
    case Control::Stick:
      r.value = index_ == 0 ? pad.leftStick : pad.rightStick;
      return r;
    case Control::StickDirection:
      r.value = {DirComponent(index_ == 0 ? pad.leftStick : pad.rightStick, static_cast<int>(dir_)), 0};
      return r;
    case Control::Dpad: r.value = pad.Dpad(); return r;
    case Control::DpadDirection: {
      static constexpr GamepadButton kDirs[] = {GamepadButton::DpadUp, GamepadButton::DpadDown,
                                                GamepadButton::DpadLeft, GamepadButton::DpadRight};
      // The table is ordered up, down, left, right, the same as the cases 1 to 4 in DirComponent,
      // hence the minus one. Parse sets this control only with a real direction, so the index does
      // not go below 0.
      const GamepadButton b = kDirs[static_cast<int>(dir_) - 1];
      r = ReadButton(pad.Button(b), s.GetGamepadButtonDown(b), false);
      r.device = DeviceKind::Gamepad;
      return r;
    }
    case Control::Trigger:
      r.value = {index_ == 0 ? pad.leftTrigger : pad.rightTrigger, 0};
      return r;
    case Control::PadButton: {
      const auto b = static_cast<GamepadButton>(index_);
      r = ReadButton(pad.Button(b), s.GetGamepadButtonDown(b), false);
      r.device = DeviceKind::Gamepad;
      return r;
    }
    case Control::Submit:
    case Control::Cancel: {
      const bool submit = control_ == Control::Submit;
      const Key k1 = submit ? Key::Enter : Key::Escape;
      // Cancel has a single key, so it is repeated here; the checks below are joined with "or" and
      // the repeat changes nothing.
      const Key k2 = submit ? Key::Space : Key::Escape;
      const GamepadButton b = submit ? GamepadButton::South : GamepadButton::East;
      const bool padHeld = pad.Button(b), padDown = s.GetGamepadButtonDown(b);
      r = ReadButton(s.GetKey(k1) || s.GetKey(k2) || padHeld, s.GetKeyDown(k1) || s.GetKeyDown(k2) || padDown,
                     s.GetKeyUp(k1) || s.GetKeyUp(k2));
      // The path itself names no concrete device, so one is chosen here: the gamepad if its button
      // is involved, even when a key is held as well, otherwise the keyboard, also when nothing is
      // pressed.
      r.device = padHeld || padDown ? DeviceKind::Gamepad : DeviceKind::Keyboard;
      return r;
    }
    case Control::Unsupported: return r;
  }
  return r;
}

}  // namespace engine::input
