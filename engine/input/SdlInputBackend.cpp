/*
 * Translates SDL events into the InputState and DeviceInfo held by the InputSystem. Construction
 * starts SDL's subsystems, records platform, language and window size, and looks for a controller
 * to open; after that HandleEvent takes one event at a time, from the window owner or from
 * PumpEvents. Mouse and finger positions are turned to y-up pixels with the height RefreshScreen
 * stored, so that size must stay current. The cursor lock flows the other way: EndEvents compares
 * the game's wish with the value last applied to SDL.
 */
#include "engine/input/SdlInputBackend.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine::input {
namespace {

// Sint16 reaches -32768, which divided by 32767 falls just below -1; the clamp brings it back.
// 16384 gives about 0.5.
float Axis(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

}  // namespace

SdlInputBackend::SdlInputBackend(InputSystem& input, SDL_Window* window)
    : input_(input), window_(window) {
  // The result is kept because SDL counts subsystem starts: the destructor may quit only what this
  // call started. A failure is logged and construction goes on.
  subsystemsStarted_ = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER) == 0;
  if (!subsystemsStarted_) Log::Warning(std::string("input: SDL could not start: ") + SDL_GetError());
  DeviceInfo& d = input_.device();
  const char* platform = SDL_GetPlatform();
  d.handheld = platform && (std::string_view(platform) == "Android" || std::string_view(platform) == "iOS");
  // SDL lists the locales by preference in a single allocation, so the first entry is the user's
  // main language and one SDL_free releases them all.
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales[0].language) d.systemLanguage = LanguageNameFromLocale(locales[0].language);
    SDL_free(locales);
  }
  RefreshScreen();
  // Joysticks without a controller mapping are passed over, and a failed open leaves controller_
  // null, so the search continues with the next one.
  for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
    if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
}

// The controller is closed before its subsystem is quit, and relative mouse mode is ended only if
// this object had it switched on.
SdlInputBackend::~SdlInputBackend() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (appliedLock_) SDL_SetRelativeMouseMode(SDL_FALSE);
  if (subsystemsStarted_) SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_GAMECONTROLLER);
}

void SdlInputBackend::RefreshScreen() {
  if (!window_) return;
  DeviceInfo& d = input_.device();
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  // An empty size keeps the previous one, because mouse and finger positions are computed from it.
  if (w <= 0 || h <= 0) return;
  d.screenWidth = w;
  d.screenHeight = h;
  // Desktop windows have no cut-outs: the safe area is the whole window.
  d.safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

// A to Z, 1 to 9 and F1 to F12 are unbroken runs in both SDL's scancodes and Key, so an offset
// converts them: SDL_SCANCODE_C is A + 2, which gives Key::C. Reordering those runs in Key would
// break this.
Key SdlInputBackend::KeyFromScancode(SDL_Scancode c) {
  if (c >= SDL_SCANCODE_A && c <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (c - SDL_SCANCODE_A));
  if (c >= SDL_SCANCODE_1 && c <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (c - SDL_SCANCODE_1));
  if (c >= SDL_SCANCODE_F1 && c <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (c - SDL_SCANCODE_F1));
  switch (c) {
    // SDL numbers 0 after 9 while Key has Digit0 before Digit1, so it cannot join the range above.
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_INSERT: return Key::Insert;
    case SDL_SCANCODE_HOME: return Key::Home;
    case SDL_SCANCODE_END: return Key::End;
    case SDL_SCANCODE_PAGEUP: return Key::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return Key::PageDown;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftCtrl;
    case SDL_SCANCODE_RCTRL: return Key::RightCtrl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    case SDL_SCANCODE_MINUS: return Key::Minus;
    case SDL_SCANCODE_EQUALS: return Key::Equals;
    case SDL_SCANCODE_LEFTBRACKET: return Key::LeftBracket;
    case SDL_SCANCODE_RIGHTBRACKET: return Key::RightBracket;
    case SDL_SCANCODE_SEMICOLON: return Key::Semicolon;
    case SDL_SCANCODE_APOSTROPHE: return Key::Quote;
    case SDL_SCANCODE_COMMA: return Key::Comma;
    case SDL_SCANCODE_PERIOD: return Key::Period;
    case SDL_SCANCODE_SLASH: return Key::Slash;
    case SDL_SCANCODE_BACKSLASH: return Key::Backslash;
    case SDL_SCANCODE_GRAVE: return Key::Backquote;
    default: return Key::None;
  }
}

// Reads all axes and mapped buttons into a fresh GamepadState and replaces the stored one whole,
// whichever control caused the event.
void SdlInputBackend::ReadController() {
  if (!controller_) return;
  GamepadState pad;
  pad.connected = true;
  auto ax = [&](SDL_GameControllerAxis a) { return Axis(SDL_GameControllerGetAxis(controller_, a)); };
  // SDL's stick y grows downward; ours grows upward.
  pad.leftStick = {ax(SDL_CONTROLLER_AXIS_LEFTX), -ax(SDL_CONTROLLER_AXIS_LEFTY)};
  pad.rightStick = {ax(SDL_CONTROLLER_AXIS_RIGHTX), -ax(SDL_CONTROLLER_AXIS_RIGHTY)};
  // Triggers rest at 0 instead of a centre, so a negative reading is cut off to keep the [0, 1]
  // range.
  pad.leftTrigger = std::max(0.f, ax(SDL_CONTROLLER_AXIS_TRIGGERLEFT));
  pad.rightTrigger = std::max(0.f, ax(SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
  static constexpr std::pair<SDL_GameControllerButton, GamepadButton> kButtons[] = {
      {SDL_CONTROLLER_BUTTON_A, GamepadButton::South}, {SDL_CONTROLLER_BUTTON_B, GamepadButton::East},
      {SDL_CONTROLLER_BUTTON_X, GamepadButton::West}, {SDL_CONTROLLER_BUTTON_Y, GamepadButton::North},
      {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, GamepadButton::LeftShoulder},
      {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, GamepadButton::RightShoulder},
      {SDL_CONTROLLER_BUTTON_START, GamepadButton::Start}, {SDL_CONTROLLER_BUTTON_BACK, GamepadButton::Select},
      {SDL_CONTROLLER_BUTTON_LEFTSTICK, GamepadButton::LeftStickPress},
      {SDL_CONTROLLER_BUTTON_RIGHTSTICK, GamepadButton::RightStickPress},
      {SDL_CONTROLLER_BUTTON_DPAD_UP, GamepadButton::DpadUp},
      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, GamepadButton::DpadDown},
      {SDL_CONTROLLER_BUTTON_DPAD_LEFT, GamepadButton::DpadLeft},
      {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, GamepadButton::DpadRight},
  };
  for (auto [sdl, ours] : kButtons)
    pad.buttons[static_cast<int>(ours)] = SDL_GameControllerGetButton(controller_, sdl) != 0;
  input_.state().SetGamepad(pad);
}

bool SdlInputBackend::HandleEvent(const SDL_Event& e) {
  InputState& s = input_.state();
  const DeviceInfo& d = input_.device();
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // A held key makes SDL send further key-downs; they are consumed without setting the key
      // again.
      if (e.key.repeat) return true;
      s.SetKey(KeyFromScancode(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
      return true;
    case SDL_TEXTINPUT:
      s.AddText(e.text.text);
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;  // the finger events carry it
      // Window y grows downward, so the position is flipped against the height while the movement
      // is only negated: in a window 720 high, y 100 becomes 620 and a yrel of 5 becomes -5.
      s.SetMousePosition({static_cast<float>(e.motion.x), FlipY(static_cast<float>(e.motion.y))});
      s.AddMouseDelta({static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      // Count stands for a button with no counterpart here, such as a side button; its event is
      // consumed but changes nothing.
      MouseButton b = MouseButton::Count;
      if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::Left;
      else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
      else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::Middle;
      if (b != MouseButton::Count) s.SetMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
      return true;
    }
    case SDL_MOUSEWHEEL:
      s.AddScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;  // synthesised from the mouse
      // SDL gives finger positions as fractions of the window from the top left: at 1280 by 720,
      // (0.25, 0.25) becomes (320, 540).
      const Vec2 p{e.tfinger.x * static_cast<float>(d.screenWidth),
                   (1.f - e.tfinger.y) * static_cast<float>(d.screenHeight)};
      // SDL's finger id has 64 bits; keeping the low 31 yields a non-negative int.
      const int id = static_cast<int>(e.tfinger.fingerId & 0x7fffffff);
      if (e.type == SDL_FINGERDOWN) s.TouchDown(id, p);
      else if (e.type == SDL_FINGERMOTION) s.TouchMove(id, p);
      else s.TouchUp(id, p);
      return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
      // In this event `which` is a device index, as the open call expects; in the removal event it
      // is an instance id, hence the comparison there. While one controller is open, others are
      // not taken.
      if (!controller_) controller_ = SDL_GameControllerOpen(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ &&
          SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_)) == e.cdevice.which) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        // The default state is disconnected with everything released, so no button or stick stays
        // held after unplugging.
        s.SetGamepad(GamepadState{});
      }
      return true;
    case SDL_CONTROLLERAXISMOTION:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      ReadController();
      return true;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) RefreshScreen();
      // Not consumed, so the window owner can still react to the resize.
      return false;
    default:
      return false;
  }
}

bool SdlInputBackend::PumpEvents() {
  bool open = true;
  SDL_Event e;
  // A quit request does not end the loop: the rest of the queue is still delivered before the lock
  // is applied.
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) open = false;
    HandleEvent(e);
  }
  EndEvents();
  return open;
}

void SdlInputBackend::EndEvents() {
  // SDL is called only on a difference, so several lock changes between two calls end in at most
  // one switch.
  if (input_.cursorLocked() != appliedLock_) {
    appliedLock_ = input_.cursorLocked();
    SDL_SetRelativeMouseMode(appliedLock_ ? SDL_TRUE : SDL_FALSE);
  }
}

}  // namespace engine::input
