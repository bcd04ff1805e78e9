#include <gtest/gtest.h>

#include "engine/input/SdlInputBackend.h"

using namespace engine;
using namespace engine::input;

// Events as SDL delivers them reach the state in our conventions (y up).
TEST(SdlInputBackend, InjectedEventsReachTheState) {
  InputSystem input;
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
