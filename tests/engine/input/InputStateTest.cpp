/*
 * Checks the raw device state that input events write into, one frame at a time. BeginFrame closes
 * the previous frame: it resets touch deltas, drops ended touches and clears key edges, while held
 * keys and live touches carry over. Each setter then changes the state at once, so results can be
 * read without a further update.
 */
#include <gtest/gtest.h>

#include "engine/input/InputState.h"
#include "engine/input/DeviceInfo.h"

using namespace engine;
using namespace engine::input;

TEST(InputState, TouchListTracksPhasesAndDeltas) {
  InputState s;
  s.BeginFrame();
  s.TouchDown(1, {100, 100});
  s.TouchDown(2, {800, 200});
  ASSERT_EQ(s.touchCount(), 2);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Began);

  s.BeginFrame();
  s.TouchMove(2, {810, 190});
  s.TouchMove(2, {820, 195});
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(s.GetTouch(1).phase, TouchPhase::Moved);
  // Several moves in one frame add up: from (800, 200) to (820, 195) is (20, -5), not just the
  // last move's (10, 5).
  EXPECT_EQ(s.GetTouch(1).deltaPosition, Vec2(20, -5));

  s.BeginFrame();
  s.TouchUp(1, {100, 100});
  ASSERT_EQ(s.touchCount(), 2);  // an ended touch is seen for one frame
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(s.GetTouch(1).deltaPosition, Vec2(0, 0));

  s.BeginFrame();
  ASSERT_EQ(s.touchCount(), 1);
  // Removing finger 1 shifts finger 2 down to index 0, so a finger must be followed by its
  // fingerId and not by its index.
  EXPECT_EQ(s.GetTouch(0).fingerId, 2);
}

TEST(InputState, MouseActsAsTouchWhenAsked) {
  InputState s;
  s.SetMouseAsTouch(true);
  s.BeginFrame();
  s.SetMousePosition({50, 60});
  s.SetMouseButton(MouseButton::Left, true);
  ASSERT_EQ(s.touchCount(), 1);
  s.BeginFrame();
  s.SetMousePosition({70, 60});
  EXPECT_EQ(s.GetTouch(0).deltaPosition, Vec2(20, 0));
  s.SetMouseButton(MouseButton::Left, false);
  EXPECT_EQ(s.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(s.lastDevice(), DeviceKind::Touchscreen);
}

TEST(InputState, KeyEdgesLastOneFrame) {
  InputState s;
  s.BeginFrame();
  s.SetKey(Key::Tab, true);
  EXPECT_TRUE(s.GetKeyDown(Key::Tab));
  s.BeginFrame();
  EXPECT_FALSE(s.GetKeyDown(Key::Tab));
  EXPECT_TRUE(s.GetKey(Key::Tab));
  s.SetKey(Key::Tab, true);  // a repeated down is no new press
  EXPECT_FALSE(s.GetKeyDown(Key::Tab));
}

TEST(DeviceInfo, LocaleNames) {
  EXPECT_EQ(LanguageNameFromLocale("en_US"), "English");
  EXPECT_EQ(LanguageNameFromLocale("zh-Hant"), "Chinese");
  EXPECT_EQ(LanguageNameFromLocale("AR"), "Arabic");
  // A locale that isn't recognised, or an empty one, gives a name all the same instead of failing.
  EXPECT_EQ(LanguageNameFromLocale("xx"), "Unknown");
  EXPECT_EQ(LanguageNameFromLocale(""), "Unknown");
}
