/*
 * Checks the translation from SDL events to the engine's input state. One test builds events by
 * hand and passes them to HandleEvent; the other attaches a virtual controller and lets PumpEvents
 * collect what SDL itself produces. In both, BeginFrame comes before the events so that their
 * edges belong to the frame being read.
 */
#include <gtest/gtest.h>

#include "engine/input/SdlInputBackend.h"

using namespace engine;
using namespace engine::input;

// Events as SDL delivers them reach the state in our conventions (y up).
TEST(SdlInputBackend, InjectedEventsReachTheState) {
  InputSystem input;
  // The size is needed to flip y and to scale finger positions, which SDL gives as fractions of
  // the window. Mouse y 50 becomes 500 - 50 = 450; the finger at (0.25, 0.2) becomes (0.25 * 1000,
  // 0.8 * 500) = (250, 400).
  input.device().screenWidth = 1000;
  input.device().screenHeight = 500;
  SdlInputBackend backend(input, nullptr);
  input.BeginFrame();

  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = SDL_SCANCODE_W;
  EXPECT_TRUE(backend.HandleEvent(e));

  e = {};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = 100;
  e.motion.y = 50;
  e.motion.xrel = 3;
  e.motion.yrel = 4;
  backend.HandleEvent(e);

  e = {};
  e.type = SDL_FINGERDOWN;
  e.tfinger.touchId = 1;
  e.tfinger.fingerId = 9;
  e.tfinger.x = 0.25f;
  e.tfinger.y = 0.2f;
  backend.HandleEvent(e);

  EXPECT_TRUE(input.state().GetKeyDown(Key::W));
  EXPECT_EQ(input.state().mousePosition(), Vec2(100, 450));
  EXPECT_EQ(input.state().mouseDelta(), Vec2(3, -4));
  ASSERT_EQ(input.state().touchCount(), 1);
  EXPECT_FLOAT_EQ(input.state().GetTouch(0).position.x, 250);
  EXPECT_FLOAT_EQ(input.state().GetTouch(0).position.y, 400);
  EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_4), Key::Digit4);
  EXPECT_EQ(SdlInputBackend::KeyFromScancode(SDL_SCANCODE_LSHIFT), Key::LeftShift);
}

// A virtual game controller, as SDL reports a real one: the stick's up is +y
// for us, the south button and the trigger reach the state.
TEST(SdlInputBackend, GameControllerReachesTheState) {
  InputSystem input;
  SdlInputBackend backend(input, nullptr);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_TRUE(stick);
  input.BeginFrame();
  backend.PumpEvents();  // the controller is announced and opened
  // SDL reports stick up as negative, so -32767 has to arrive as about +1.
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTY, -32767);
  SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
  // Values set on a virtual joystick only turn into events when SDL updates its joysticks, so this
  // must come before the pump.
  SDL_JoystickUpdate();
  input.BeginFrame();
  backend.PumpEvents();
  const GamepadState& pad = input.state().gamepad();
  EXPECT_TRUE(pad.connected);
  EXPECT_NEAR(pad.leftStick.y, 1.f, 0.01f);
  EXPECT_NEAR(pad.rightTrigger, 1.f, 0.01f);
  EXPECT_TRUE(pad.Button(GamepadButton::South));
  EXPECT_TRUE(input.state().GetGamepadButtonDown(GamepadButton::South));
  EXPECT_EQ(input.state().lastDevice(), DeviceKind::Gamepad);
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
}
