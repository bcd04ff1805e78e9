/*
 * Checks the way from a map definition to a picture: argument parsing, the objects and settings a
 * scene gets from its map, a rendered frame, and a whole screenshot run that ends in a PNG.
 * MapViewTest gets its GL context from GlTest, while the screenshot test just makes sure of a
 * display and leaves the rest to ScreenshotTool::Run. That run finds its overlay by name, so the
 * overlay is registered first.
 */
#include <epoxy/gl.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/tools/MapViewScene.h"
#include "engine/render/tools/ScreenRegistry.h"
#include "engine/render/tools/ScreenshotTool.h"
#include "tests/engine/render/GlTestFixture.h"
#include "tests/support/TestPaths.h"

using namespace engine;
using namespace engine::render;

TEST(ScreenshotToolTest, ParsesVectorsStrictly) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The whole text has to be finite numbers: the trailing space in "1,2,3 " and the nan are
  // refused, while a sign and an exponent pass.
  for (Case c : {Case{"1,2,3", true}, {"-4.5,0,1e2", true}, {"1,2", false}, {"1,2,3,4", false},
                 {"1,,3", false}, {"a,b,c", false}, {"1,2,3 ", false}, {"", false}, {"nan,1,2", false}})
    EXPECT_EQ(ScreenshotTool::ParseVec3(c.text).has_value(), c.ok) << c.text;
  auto v = ScreenshotTool::ParseVec2("90,-12.5");
  ASSERT_TRUE(v);
  EXPECT_FLOAT_EQ(v->y, -12.5f);
  EXPECT_FALSE(ScreenshotTool::ParseVec2("90"));
}

class MapViewTest : public GlTest {};

TEST_F(MapViewTest, MapBuildsGroundBoxesAndLookFromItsDefinition) {
  std::string error;
  auto scene = MapViewScene::Load(testsupport::ContentDir(), "island", &error);
  ASSERT_TRUE(scene) << error;
  World& w = scene->world();
  const auto& map = scene->map();
  // Every box of the map got a renderer in its material's colour.
  Transform* geometry = w.Find("island")->transform().Find("Geometry");
  // A fatal check, because the next lines index child 0 and pair it with boxes[0]; the children
  // are expected in the map's order.
  ASSERT_EQ(geometry->childCount(), static_cast<int>(map.boxes.size()));
  auto* first = geometry->GetChild(0)->gameObject().GetComponent<MeshRenderer>();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->isStatic);
  EXPECT_EQ(Vec3(first->MaterialAt(0)->colour), map.look.materials.at(map.boxes[0].material));
  // The sea is a see-through surface at the water's top.
  Transform* water = w.Find("island")->transform().Find("Visuals/WaterSurfaces");
  ASSERT_TRUE(water && water->childCount() == 1);
  EXPECT_FLOAT_EQ(water->GetChild(0)->position().y, map.water[0].SurfaceHeight());
  EXPECT_TRUE(water->GetChild(0)->gameObject().GetComponent<MeshRenderer>()->MaterialAt(0)->transparent);
  EXPECT_EQ(w.Get<RenderSettings>()->fogColour, map.look.fogColour);

  // The lobby view draws the map: ground below the horizon, sky above.
  auto renderer = Renderer::Create(&error);
  ASSERT_TRUE(renderer) << error;
  // Prepare comes before Render: the batches counted next must exist before a frame is drawn.
  scene->Prepare(*renderer);
  EXPECT_GT(renderer->batcher().batches().size(), 0u);
  renderer->Render(w, 160, 120);
  EXPECT_GT(renderer->stats().triangles, 1000);
  EXPECT_GT(renderer->stats().culled, 0);
  Image img = gl->ReadFramebuffer();
  // Image rows run top down, so row 2 is near the top edge and row 117 near the bottom of 120.
  const Rgba8 sky = img.At(80, 2), ground = img.At(80, 117);
  EXPECT_GT(sky.b, sky.r);
  EXPECT_FALSE(Near(ground, sky.r, sky.g, sky.b, 30));
}

TEST(ScreenshotToolTest, WritesAPictureOfAMapWithARegisteredScreenOverIt) {
  testsupport::EnsureTestDisplay();
  const std::string dir = testsupport::MakeTempDir("shot");
  ScreenRegistry::Register("test-magenta", [](ScreenContext& c, std::string*) {
    // A screen draws over the finished frame, in the bound framebuffer.
    glEnable(GL_SCISSOR_TEST);
    // A quarter of 320x180 is 80x45 at GL's bottom left, which is columns 0 to 79 and rows 135 to
    // 179 of the saved image. So (5, 175) is inside and (300, 5) is not.
    glScissor(0, 0, c.width / 4, c.height / 4);
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    return c.map != nullptr && c.map->id == "warehouse";
  });
  ScreenshotOptions o;
  o.file = dir + "/w.png";
  o.mapId = "warehouse";
  o.contentDir = testsupport::ContentDir();
  o.width = 320;
  o.height = 180;
  o.screen = "test-magenta";
  o.soldiers = 4;
  ASSERT_EQ(ScreenshotTool::Run(o), 0);
  std::string error;
  Image img = Image::Load(o.file, &error);
  ASSERT_EQ(img.width(), 320) << error;
  EXPECT_EQ(img.height(), 180);
  EXPECT_TRUE(Near(img.At(5, 175), 255, 0, 255, 0));  // the screen's corner (bottom left)
  EXPECT_FALSE(Near(img.At(300, 5), 255, 0, 255, 60));
  EXPECT_EQ(img.At(300, 5).a, 255);

  // Faults end with a failure code and no picture.
  engine::LogCapture capture;
  capture.Silence();
  for (auto change : std::initializer_list<void (*)(ScreenshotOptions&)>{
           [](ScreenshotOptions& x) { x.mapId = "../../etc/passwd"; },
           [](ScreenshotOptions& x) { x.screen = "no-such-screen"; },
           [](ScreenshotOptions& x) { x.width = 0; },
           [](ScreenshotOptions& x) { x.file = "/nonexistent/dir/x.png"; }}) {
    // Starts from the options that just succeeded and spoils one field, so the failure can be put
    // down to that field. The file name is set before change() runs so that the last case can
    // replace it.
    ScreenshotOptions bad = o;
    bad.file = dir + "/bad.png";
    change(bad);
    EXPECT_NE(ScreenshotTool::Run(bad), 0);
    EXPECT_FALSE(std::filesystem::exists(dir + "/bad.png"));
  }
}
