#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/HeightfieldGenerator.h"
#include "engine/content/MapLoader.h"
#include "tests/support/TestPaths.h"

namespace engine::content {
namespace {

// 3 x 3 samples over 20 x 20 m starting at (-10, -10), raised by 1 m.
Heightfield Grid() {
  Heightfield f;
  f.size = {20, 20};
  f.resolution = 3;
  f.origin = {-10, 1, -10};
  f.heights = {0, 2, 4,
               0, 2, 4,
               6, 6, 6};
  return f;
}

TEST(Heightfield, SamplesBilinearlyAndClampsAtTheEdges) {
  const Heightfield f = Grid();
  struct Case {
    float x, z, height;
  } cases[] = {
      {-10, -10, 1},  // first sample
      {0, -10, 3},    // grid point (1, 0)
      {-5, -10, 2},   // half way along x
      {5, 5, 1 + (2 + 4) / 2.0f * 0.5f + 6 * 0.5f},  // centre of the last cell
      {-50, -50, 1},  // outside: nearest edge
      {50, 50, 7},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(f.Sample(c.x, c.z), c.height) << c.x << "," << c.z;
  EXPECT_FLOAT_EQ(f.MinHeight(), 1);
  EXPECT_FLOAT_EQ(f.MaxHeight(), 7);
  // Rising 2 m per 10 m along x near the first row: the normal leans to -x.
  EXPECT_LT(f.Normal(-5, -8).x, 0);
  EXPECT_FLOAT_EQ(Heightfield{}.Sample(3, 3), 0);
}

TEST(HeightfieldGenerator, IsDeterministicAndHonoursFlatAreasAndIslands) {
  TerrainNoise p;
  p.seed = 9;
  p.amplitude = 10;
  p.frequency = 0.02f;
  p.flatAreas.push_back({Vec2(0, 0), 15, 10, 3.5f});
  p.islandRadius = 100;
  p.islandFalloff = 20;
  p.seaFloor = -12;
  Heightfield a, b;
  a.size = b.size = {400, 400};
  a.resolution = b.resolution = 65;
  a.origin = b.origin = {-200, 0, -200};
  HeightfieldGenerator::Generate(p, a);
  HeightfieldGenerator::Generate(p, b);
  EXPECT_EQ(a.heights, b.heights);
  EXPECT_GT(a.MaxHeight() - a.MinHeight(), 5);  // the noise does something
  EXPECT_FLOAT_EQ(a.Sample(0, 0), 3.5f);
  EXPECT_FLOAT_EQ(HeightfieldGenerator::HeightAt(p, 10, -10), 3.5f);
  EXPECT_FLOAT_EQ(a.Sample(-200, -200), -12);  // beyond the island's fall-off
  p.seed = 10;
  HeightfieldGenerator::Generate(p, b);
  EXPECT_NE(a.heights, b.heights);
}

TEST(MapLoader, ReadsTerrainHeightsFromAGreyscaleImage) {
  const std::string dir = testsupport::MakeTempDir("pgm");
  std::ofstream(dir + "/h.pgm") << "P2\n# heights\n2 2\n255\n0 255\n51 102\n";
  const std::string map = R"({"id": "img", "isBigMap": false, "mapMaxBounds": 5,
    "terrain": {"size": [10, 10], "origin": [0, 0, 0], "image": "h.pgm", "imageHeightScale": 20},
    "spawnpoints": [{"position": [1, 1]}]})";
  ContentError error;
  auto m = MapLoader::Parse(map, "img.json", dir, &error);
  ASSERT_TRUE(m) << error.ToString();
  EXPECT_FLOAT_EQ(m->TerrainHeight(10, 0), 20);
  EXPECT_FLOAT_EQ(m->TerrainHeight(0, 10), 4);
  EXPECT_FLOAT_EQ(m->TerrainHeight(5, 0), 10);
}

}  // namespace
}  // namespace engine::content
