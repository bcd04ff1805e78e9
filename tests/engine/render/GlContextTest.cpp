/*
 * Checks the path from a cleared framebuffer to an image and through a PNG file and back, then the
 * failure results of saving and loading.
 */
#include <epoxy/gl.h>

#include "engine/render/Image.h"
#include "tests/engine/render/GlTestFixture.h"
#include "tests/support/TestPaths.h"

using engine::render::Image;

TEST_F(GlTest, ClearsReadsBackAndSavesPng) {
  EXPECT_EQ(gl->framebufferWidth(), 160);
  EXPECT_EQ(gl->framebufferHeight(), 120);
  glViewport(0, 0, 160, 120);
  glClearColor(0, 0, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Top half green: read back must put GL's bottom-up rows top down.
  glEnable(GL_SCISSOR_TEST);
  // Scissor y counts from the bottom, so rows 60 to 119 are the upper half and land in image rows
  // 0 to 59.
  glScissor(0, 60, 160, 60);
  glClearColor(0, 1, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
  Image img = gl->ReadFramebuffer();
  ASSERT_EQ(img.width(), 160);
  EXPECT_TRUE(Near(img.At(80, 10), 0, 255, 0));
  EXPECT_TRUE(Near(img.At(80, 110), 0, 0, 255));

  std::string path = testsupport::MakeTempDir("gl") + "/shot.png", error;
  ASSERT_TRUE(img.SavePng(path, &error)) << error;
  Image back = Image::Load(path, &error);
  ASSERT_EQ(back.width(), 160) << error;
  // PNG is lossless, so the reloaded pixel gets a tolerance of 0 instead of the default 40.
  EXPECT_TRUE(Near(back.At(80, 10), 0, 255, 0, 0));
}

TEST(ImageTest, FailuresAreReportedNotCrashes) {
  std::string error;
  EXPECT_FALSE(Image().SavePng("/tmp/x.png", &error));
  EXPECT_TRUE(Image::Load("/nonexistent/file.png", &error).empty());
  EXPECT_NE(error.find("/nonexistent/file.png"), std::string::npos);
  EXPECT_FALSE(Image(2, 2).SavePng("/nonexistent/dir/x.png", &error));
}
