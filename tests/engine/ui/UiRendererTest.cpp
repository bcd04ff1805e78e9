/*
 * Follows UI screens from JSON to pixels in a 320 x 180 GL context that the fixture makes and
 * clears before each test. ScreenLoader puts the widgets under a canvas, Layout gives them their
 * rects, BuildDrawList turns them into draw commands and UiRenderer draws those, in that order.
 * The first test then samples the framebuffer; the second looks into the text layouts for missing
 * glyphs and draws the same file through InterfaceScreens.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <epoxy/gl.h>

#include "engine/core/World.h"
#include "engine/render/GlContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenLoader.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/gl/InterfaceScreens.h"
#include "engine/ui/gl/UiRenderer.h"
#include "tests/support/TestDisplay.h"
#include "tests/support/TestPaths.h"

using namespace engine;
using namespace engine::ui;

namespace {

// Compares channel by channel as ints, so a difference cannot wrap; alpha is ignored. With the
// default tolerance a red of 225 still matches 255 and 224 does not.
bool Near(render::Rgba8 c, int r, int g, int b, int tol = 30) {
  auto d = [](int a, int e) { return a > e ? a - e : e - a; };
  return d(c.r, r) <= tol && d(c.g, g) <= tol && d(c.b, b) <= tol;
}

class UiDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureTestDisplay();
    std::string error;
    render::GlContextOptions o;
    o.width = 320;
    o.height = 180;
    gl = render::GlContext::Create(o, &error);
    ASSERT_TRUE(gl) << error;
    glViewport(0, 0, 320, 180);
    // The black background is what the test below expects to read where no widget was drawn.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  std::unique_ptr<render::GlContext> gl;
};

}  // namespace

// Panels, text and the coin icon reach the framebuffer where the layout put them.
TEST_F(UiDraw, PanelsTextAndSpritesAppear) {
  World world;
  Canvas& canvas = UiFactory::CreateCanvas(world, 320, 180);
  // Equal to the screen size, so the sizes in the JSON are also pixels.
  canvas.referenceResolution = {320, 180};
  ScreenLoader::Load(nlohmann::json::parse(R"({"children": [
      {"name": "Red", "type": "image", "anchor": "bottom-left", "size": [100, 60], "color": "#FF0000"},
      {"name": "Coin", "type": "text", "anchor": "top-right", "size": [60, 60], "fontSize": 40, "text": "<sprite=12>"},
      {"name": "Label", "type": "text", "anchor": "top-left", "size": [160, 60], "fontSize": 40,
       "text": "<color=#00FF00>HHH</color>"}]})"),
                     world, canvas);
  canvas.Layout();
  DrawList list;
  canvas.BuildDrawList(list);
  std::string error;
  UiRenderer renderer(&error);
  ASSERT_TRUE(renderer.ok()) << error;
  renderer.Draw(list, 320, 180);
  const render::Image img = gl->ReadFramebuffer();  // rows top down
  // The box covers x 0 to 100 and the lowest 60 rows, which are 120 to 179 when counted from the
  // top.
  EXPECT_TRUE(Near(img.At(40, 150), 255, 0, 0));     // the red box, bottom left
  EXPECT_TRUE(Near(img.At(250, 150), 0, 0, 0));      // nothing beside it
  int green = 0, gold = 0;
  // Both texts are 60 high at the top edge. The label ends at x = 160 and the coin's box starts at
  // 320 - 60 = 260, so the two counts cannot mix.
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 320; ++x) {
      const auto c = img.At(x, y);
      if (x < 160 && c.g > 150 && c.r < 80) ++green;
      if (x >= 260 && c.r > 150 && c.g > 100 && c.b < 90) ++gold;
    }
  EXPECT_GT(green, 100);  // the letters' stems
  EXPECT_GT(gold, 200);   // the coin
}

// The text test screen loads, every label finds its glyphs, and it draws.
TEST_F(UiDraw, TextTestScreenHasEveryGlyph) {
  const std::string path = testsupport::ContentDir() + "/ui/screens/text-test.json";
  World world;
  Canvas& canvas = UiFactory::CreateCanvas(world, 320, 180);
  ASSERT_TRUE(ScreenLoader::LoadFile(path, world, canvas));
  canvas.Layout();
  DrawList list;
  canvas.BuildDrawList(list);
  int labels = 0;
  for (Text* t : canvas.gameObject().GetComponentsInChildren<Text>()) {
    ++labels;
    EXPECT_EQ(t->layout().missingGlyphs, 0) << t->text();
    // A label without glyphs would also report none missing, so that case is checked apart.
    EXPECT_FALSE(t->layout().glyphs.empty()) << t->gameObject().name();
  }
  // 30 in all; adding or removing a text in text-test.json changes this sum.
  EXPECT_EQ(labels, 1 + 14 * 2 + 1);
  std::string error;
  EXPECT_TRUE(InterfaceScreens::Draw(path, 320, 180, &error)) << error;
  EXPECT_FALSE(InterfaceScreens::Draw("/nonexistent.json", 320, 180, &error));
}
