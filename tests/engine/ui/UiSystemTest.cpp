/*
 * Runs whole UI frames through UiSystem: input goes in with the window size, the world steps, and
 * a draw list comes out. The frames share one InputState, so the mouse position and button set in
 * one still hold in the next. That lets the test press, release and move away in separate frames
 * and watch the click count and the pointer state.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace engine::ui;

// One client frame: the screen follows the window size, a click lands, and
// the draw list is rebuilt for the new layout.
TEST(UiSystem, FrameFollowsTheScreenAndDeliversClicks) {
  World world;
  Canvas& canvas = UiFactory::CreateCanvas(world, 100, 100);
  ScreenLoader::Load(nlohmann::json::parse(R"({"children": [
      {"name": "Go", "type": "button", "label": "Go", "anchor": "bottom-left", "size": [192, 108]}]})"),
                     world, canvas);
  int clicks = 0;
  // The loaded screen has no name of its own and is found as "Screen".
  Button& go = *canvas.transform().Find("Screen/Go")->gameObject().GetComponent<Button>();
  go.onClick.AddListener([&] { ++clicks; });
  UiSystem ui(world);
  input::InputState in;
  auto frame = [&](auto inject) {
    // Comes before the injected events, so that they belong to the new frame.
    in.BeginFrame();
    inject(in);
    ui.ProcessInput(in, 960, 540);
    world.Step(1.f / 60);
    return ui.BuildDrawList().quadCount();
  };
  EXPECT_GT(frame([](input::InputState&) {}), 0);
  // The canvas was made at 100 x 100, so this scale shows that it took the size given to
  // ProcessInput.
  EXPECT_FLOAT_EQ(canvas.scaleFactor(), 0.5f);
  frame([](input::InputState& s) {
    s.SetMousePosition({50, 30});  // inside the 96 x 54 pixel button
    s.SetMouseButton(input::MouseButton::Left, true);
  });
  EXPECT_TRUE(ui.pointerOverUi());
  // The pointer is still at (50, 30), so press and release meet on the same button.
  frame([](input::InputState& s) { s.SetMouseButton(input::MouseButton::Left, false); });
  EXPECT_EQ(clicks, 1);
  frame([](input::InputState& s) { s.SetMousePosition({500, 400}); });
  EXPECT_FALSE(ui.pointerOverUi());
}
