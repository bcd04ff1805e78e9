/*
 * Renders small worlds into a hidden 160x120 window, reads the pixels back and checks colours at
 * chosen points, along with the renderer's counters. RenderTest sets up the context, the renderer,
 * a plain sky and a sun; a test then adds boxes, sprites and cameras and calls Frame, which draws
 * and reads back in one go. The counters in stats() are read after Frame and describe that frame.
 * Since lighting changes brightness, red surfaces are judged by hue through Reddish, and the sky
 * by its fixed colour through Sky.
 */
#include <epoxy/gl.h>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "tests/engine/render/GlTestFixture.h"

using namespace engine;
using namespace engine::render;

namespace {

class RenderTest : public GlTest {
 protected:
  void SetUp() override {
    // The base fixture comes first: Renderer::Create needs the GL context it makes.
    GlTest::SetUp();
    std::string error;
    renderer = Renderer::Create(&error);
    ASSERT_TRUE(renderer) << error;
    auto& s = world.Emplace<RenderSettings>();
    s.fog = false;
    // One colour for the whole sky, so Sky can test a point anywhere: 0.2, 0.4 and 0.9 of 255 are
    // about 51, 102 and 230.
    s.skyZenith = s.skyHorizon = s.groundColour = Vec3(0.2f, 0.4f, 0.9f);
    GameObject& sun = world.CreateObject("Sun");
    sun.transform().SetEulerAngles({50, 30, 0});
    sun.AddComponent<Light>();
  }
  // Releases the renderer while the GL context, owned by the base fixture, still exists.
  void TearDown() override { renderer.reset(); }

  MeshRenderer& AddBox(const Vec3& at, const Vec4& colour, int layer = 0) {
    GameObject& o = world.CreateObject("Box");
    o.transform().SetPosition(at);
    o.SetLayer(layer);
    return o.AddComponent<MeshRenderer>(Mesh::Make(Primitives::Box()), std::vector{Material::Make("m", colour)});
  }
  Camera& AddCamera(const Vec3& at, const Vec3& euler) {
    GameObject& o = world.CreateObject("Camera");
    o.transform().SetPosition(at);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
  Image Frame() {
    renderer->Render(world, 160, 120);
    return gl->ReadFramebuffer();
  }

  World world;
  std::unique_ptr<Renderer> renderer;
};

// Red must be above 60 and more than twice the other channels: (120, 40, 30) passes, (120, 70, 30)
// does not.
bool Reddish(Rgba8 c) { return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Sky(Rgba8 c) { return Near(c, 51, 102, 230, 25); }

}  // namespace

TEST_F(RenderTest, RedBoxWhereTheCameraLooksAndSkyElsewhere) {
  AddBox({0, 0, 5}, {1, 0, 0, 1});
  AddCamera({0, 0, 0}, {0, 0, 0});
  Image img = Frame();
  EXPECT_TRUE(Reddish(img.At(80, 60))) << int(img.At(80, 60).r) << "," << int(img.At(80, 60).g);
  for (auto [x, y] : {std::pair{5, 5}, {155, 5}, {5, 115}, {155, 115}, {80, 5}})
    EXPECT_TRUE(Sky(img.At(x, y))) << x << "," << y;
  EXPECT_GT(renderer->stats().triangles, 0);
  // The HUD's projection agrees with the picture: the box's centre is mid-view, 5 m ahead.
  const Vec3 vp = world.FindComponent<Camera>()->WorldToViewportPoint({0, 0, 5}, 160.0f / 120);
  EXPECT_NEAR(vp.x, 0.5f, 1e-4f);
  EXPECT_NEAR(vp.y, 0.5f, 1e-4f);
  EXPECT_NEAR(vp.z, 5, 1e-4f);
  EXPECT_GT(world.FindComponent<Camera>()->WorldToViewportPoint({1, 0, 5}, 160.0f / 120).x, 0.5f);

  // Turned away, the box is culled and only sky shows.
  world.Find("Camera")->transform().SetEulerAngles({0, 180, 0});
  img = Frame();
  EXPECT_TRUE(Sky(img.At(80, 60)));
  EXPECT_EQ(renderer->stats().culled, 1);
}

TEST_F(RenderTest, RightOfTheViewIsPlusXAndOnlyFrontFacesDraw) {
  // A quad faces -Z; from in front it shows, from behind it is culled.
  GameObject& q = world.CreateObject("Quad");
  q.transform().SetPosition({1.2f, 0, 5});
  q.AddComponent<MeshRenderer>(Mesh::Make(Primitives::Quad({2, 2})), std::vector{Material::Make("m", {1, 0, 0, 1})});
  AddCamera({0, 0, 0}, {0, 0, 0});
  Image img = Frame();
  EXPECT_TRUE(Reddish(img.At(120, 60)));
  EXPECT_TRUE(Sky(img.At(40, 60)));
  Camera& cam = *world.FindComponent<Camera>();
  cam.transform().SetPosition({1.2f, 0, 10});
  // Same x as the quad but beyond it and turned back, so the quad is in the middle of the view
  // with its back to the camera.
  cam.transform().SetEulerAngles({0, 180, 0});
  img = Frame();
  EXPECT_TRUE(Sky(img.At(80, 60)));
}

TEST_F(RenderTest, CullingMaskHidesLayersAndDisabledRenderersHide) {
  MeshRenderer& world0 = AddBox({-1, 0, 5}, {1, 0, 0, 1}, 0);
  AddBox({1, 0, 5}, {0, 1, 0, 1}, Layers::Index("FirstPerson"));
  Camera& cam = AddCamera({0, 0, 0}, {0, 0, 0});
  // kAll with one bit cleared shows everything but that layer; further down the mask is turned
  // round to show that layer alone.
  cam.cullingMask = Layers::kAll & ~Layers::Bit(Layers::Index("FirstPerson"));
  Image img = Frame();
  EXPECT_TRUE(Reddish(img.At(55, 60)));
  EXPECT_TRUE(Sky(img.At(105, 60)));

  cam.cullingMask = Layers::Bit(Layers::Index("FirstPerson"));
  world0.SetEnabled(false);
  img = Frame();
  EXPECT_TRUE(Sky(img.At(55, 60)));
  EXPECT_GT(img.At(105, 60).g, 60);
}

TEST_F(RenderTest, OrthographicCameraRendersIntoATexture) {
  // A minimap-style camera high above, looking down, seeing a box at the
  // world's +X side: it appears in the right half of the texture.
  AddBox({4, 0, 0}, {1, 0, 0, 1});
  Camera& cam = AddCamera({0, 50, 0}, {90, 0, 0});
  cam.projection = Projection::Orthographic;
  // Half the view's height: 10 gives 20 m over 64 pixels, 3.2 per metre. The 1 m box thus covers
  // about columns 43.2 to 46.4, so the sample point at 45 has little room to move.
  cam.orthographicSize = 10;
  cam.clearMode = ClearMode::Colour;
  cam.clearColour = {0, 0, 0, 1};
  cam.targetTexture = std::make_shared<RenderTexture>(64, 64);
  Image screen = Frame();
  Image tex = cam.targetTexture->Read();
  ASSERT_EQ(tex.width(), 64);
  // x = 4 of a 20 m wide view lands at 64 * (0.5 + 4/20) = 44.8.
  EXPECT_TRUE(Reddish(tex.At(45, 32)));
  EXPECT_TRUE(Near(tex.At(20, 32), 0, 0, 0, 5));
  EXPECT_TRUE(Near(tex.At(45, 10), 0, 0, 0, 5));  // north of the box is empty
  // Nothing reached the screen, which was never a target.
  EXPECT_FALSE(Reddish(screen.At(80, 60)));
}

TEST_F(RenderTest, DepthOnlyCameraDrawsOverTheOneBeforeIt) {
  AddBox({0, 0, 5}, {1, 0, 0, 1}).transform().SetLocalScale(Vec3(3));
  AddBox({0, 0, 2}, {0, 1, 0, 1}, 9).transform().SetLocalScale(Vec3(0.3f));
  Camera& main = AddCamera({0, 0, 0}, {0, 0, 0});
  main.cullingMask = Layers::kAll & ~Layers::Bit(9);
  Camera& gun = AddCamera({0, 0, 0}, {0, 0, 0});
  gun.cullingMask = Layers::Bit(9);
  // Keeps the colours drawn so far but clears depth, so this camera's box is not tested against
  // the world's. The depth value set next makes it draw after main.
  gun.clearMode = ClearMode::DepthOnly;
  gun.depth = 1;
  Image img = Frame();
  EXPECT_GT(img.At(80, 60).g, 60);      // the layer-9 box over the world
  EXPECT_TRUE(Reddish(img.At(80, 25)));  // the world box around it
}

TEST_F(RenderTest, SpritesBlendOverTheScene) {
  AddCamera({0, 0, 0}, {0, 0, 0});
  GameObject& o = world.CreateObject("Flash");
  o.transform().SetPosition({0, 0, 3});
  auto& s = o.AddComponent<SpriteRenderer>();
  s.sprite = Sprites::White();
  s.colour = {1, 1, 0, 1};
  s.size = {1, 1};
  Image img = Frame();
  // Full yellow within 20, although a sun lights the scene: the sprite's colour is not shaded.
  EXPECT_TRUE(Near(img.At(80, 60), 255, 255, 0, 20));
  EXPECT_TRUE(Sky(img.At(5, 5)));
  EXPECT_EQ(renderer->stats().sprites, 1);
}

TEST_F(RenderTest, StaticBatchDrawsInOneCallAndDissolvesWhenARendererIsDisabled) {
  auto mat = Material::Make("m", {1, 0, 0, 1});
  std::vector<MeshRenderer*> boxes;
  for (int i = 0; i < 5; ++i) {
    MeshRenderer& r = AddBox({0.5f + i, 0, 8}, {1, 1, 1, 1});
    // AddBox made a separate material for each box; sharing one lets the five go into a single
    // batch.
    r.materials = {mat};
    r.isStatic = true;
    boxes.push_back(&r);
  }
  AddCamera({2.5f, 0, 0}, {0, 0, 0});
  EXPECT_EQ(renderer->BuildStaticBatches(world), 1);
  Image img = Frame();
  EXPECT_TRUE(Reddish(img.At(80, 60)));
  const int batchedCalls = renderer->stats().drawCalls;

  // No rebuild is asked for: the next Render has to notice the change, drop the batch and draw the
  // other four on their own.
  boxes[2]->SetEnabled(false);
  img = Frame();
  EXPECT_TRUE(renderer->batcher().batches().empty());
  EXPECT_TRUE(Sky(img.At(80, 60)));        // the disabled middle box is gone
  EXPECT_TRUE(Reddish(img.At(80 + 22, 60)));  // its neighbours draw on their own
  EXPECT_GT(renderer->stats().drawCalls, batchedCalls);
}

TEST_F(RenderTest, SunShadowFallsBehindABoxAndTheSettingSwitchesItOff) {
  // At 60 degrees of pitch the light falls 0.87 while moving 0.5 along +z, so the 4 m high box
  // throws a shadow of 4 / tan 60 = 2.3 m on its +z side.
  world.Find("Sun")->transform().SetEulerAngles({60, 0, 0});  // travelling down and toward +z
  MeshRenderer& ground = AddBox({0, -0.05f, 0}, {0.8f, 0.8f, 0.8f, 1});
  ground.transform().SetLocalScale({40, 0.1f, 40});
  AddBox({0, 2, 0}, {0.8f, 0.8f, 0.8f, 1}).transform().SetLocalScale({1, 4, 1});
  AddCamera({0, 12, 0}, {90, 0, 0});  // straight down, +z at the top of the picture
  auto brightness = [](Rgba8 c) { return c.r + c.g + c.b; };
  Image img = Frame();
  // Row 44 is above the middle, on the +z side where the shadow lies; row 86 is on the lit -z
  // side.
  const int shadowed = brightness(img.At(80, 44)), open = brightness(img.At(80, 86));
  EXPECT_LT(shadowed, open * 0.8) << shadowed << " vs " << open;

  world.Get<RenderSettings>()->shadows = false;
  img = Frame();
  EXPECT_NEAR(brightness(img.At(80, 44)), brightness(img.At(80, 86)), 12);
}

TEST_F(RenderTest, DrawRangesSwapNearAndFarModels) {
  // Both boxes stand at the same place and the camera's distance picks one: at 10 m the red one,
  // drawn up to 20, and at 30 m the green one, drawn from 20.
  MeshRenderer& near = AddBox({0, 0, 0}, {1, 0, 0, 1});
  near.drawTo = 20;
  MeshRenderer& far = AddBox({0, 0, 0}, {0, 1, 0, 1});
  far.drawFrom = 20;
  Camera& cam = AddCamera({0, 0, -10}, {0, 0, 0});
  EXPECT_TRUE(Reddish(Frame().At(80, 60)));
  cam.transform().SetPosition({0, 0, -30});
  cam.fieldOfView = 10;  // keep the box large enough to sample
  Rgba8 c = Frame().At(80, 60);
  EXPECT_TRUE(c.g > 60 && c.r < 40) << int(c.r) << "," << int(c.g);
}
