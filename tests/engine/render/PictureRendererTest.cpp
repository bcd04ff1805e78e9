#include <filesystem>
#include <fstream>

#include "engine/render/Renderer.h"
#include "engine/render/tools/PictureCache.h"
#include "engine/render/tools/PictureRenderer.h"
#include "tests/engine/render/GlTestFixture.h"
#include "tests/support/TestPaths.h"

using namespace engine;
using namespace engine::render;

TEST(PictureCacheTest, StoresAndLoadsByKeyAndRefusesFilesThatDoNotFit) {
  const std::string dir = testsupport::MakeTempDir("pictures") + "/nested/pictures";
  PictureCache cache(dir);
  Image img(4, 2);
  img.Set(1, 1, {10, 20, 30, 255});
  EXPECT_TRUE(cache.Load(7, 4, 2).empty());  // nothing stored yet, folder not even made
  ASSERT_TRUE(cache.Store(7, img));
  const Image back = cache.Load(7, 4, 2);
  ASSERT_FALSE(back.empty());
  EXPECT_EQ(back.At(1, 1).g, 20);
  EXPECT_FALSE(std::filesystem::exists(cache.PathFor(7) + ".tmp"));
  // A picture of another size, or a damaged file, is made again rather than shown.
  EXPECT_TRUE(cache.Load(7, 8, 2).empty());
  std::ofstream(cache.PathFor(9)) << "not a png";
  EXPECT_TRUE(cache.Load(9, 4, 2).empty());
  // Keys follow every byte and the seed.
  EXPECT_NE(PictureCache::Hash("map a"), PictureCache::Hash("map b"));
  EXPECT_NE(PictureCache::Hash("x", 1), PictureCache::Hash("x", 2));
}

TEST(PictureCacheTest, DownsampleWeightsColourByAlpha) {
  Image src(2, 2);
  src.Set(0, 0, {255, 0, 0, 255});  // one red texel among transparent black ones
  const Image out = PictureRenderer::Downsample(src);
  ASSERT_EQ(out.width(), 1);
  EXPECT_EQ(out.At(0, 0).r, 255);  // no dark fringe
  EXPECT_NEAR(out.At(0, 0).a, 64, 1);
}

class PictureRendererTest : public GlTest {};

TEST_F(PictureRendererTest, GunPictureShowsTheGunInItsColoursOnATransparentBackground) {
  std::string error;
  auto renderer = Renderer::Create(&error);
  ASSERT_TRUE(renderer) << error;
  GunPictureLook look;
  look.shape = GunShape::Sniper;
  look.metal = {0.9f, 0.1f, 0.1f};
  look.furniture = {0.1f, 0.1f, 0.9f};
  const Image img = PictureRenderer::GunPicture(*renderer, look, 96, 45);
  ASSERT_EQ(img.width(), 96);
  ASSERT_EQ(img.height(), 45);
  EXPECT_EQ(img.At(0, 0).a, 0);
  EXPECT_EQ(img.At(95, 44).a, 0);
  int reddish = 0, bluish = 0, opaque = 0, left = 96, right = -1;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const Rgba8 c = img.At(x, y);
      if (c.a < 200) continue;
      ++opaque;
      left = std::min(left, x);
      right = std::max(right, x);
      reddish += c.r > c.g + 40 && c.r > c.b + 40;
      bluish += c.b > c.r + 40 && c.b > c.g + 40;
    }
  EXPECT_GT(opaque, 200);
  EXPECT_GT(reddish, 20);  // metal
  EXPECT_GT(bluish, 20);   // stock and grip
  // The gun fills the picture's width.
  EXPECT_LT(left, 10);
  EXPECT_GT(right, 85);
}
