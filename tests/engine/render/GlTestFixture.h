#pragma once
// One hidden window with a GL context per test, on the test display.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/GlContext.h"
#include "tests/support/TestDisplay.h"

class GlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::EnsureTestDisplay();
    std::string error;
    engine::render::GlContextOptions o;
    o.width = 160;
    o.height = 120;
    gl = engine::render::GlContext::Create(o, &error);
    ASSERT_TRUE(gl) << error;
  }
  std::unique_ptr<engine::render::GlContext> gl;
};

// Colour channels within a tolerance (software rasterisers dither and blend).
inline bool Near(engine::render::Rgba8 c, int r, int g, int b, int tol = 40) {
  auto d = [](int a, int e) { return a > e ? a - e : e - a; };
  return d(c.r, r) <= tol && d(c.g, g) <= tol && d(c.b, b) <= tol;
}
