// Baking a map's tree capsules into its file: one per tree, replaced on
// every run, read back by the loader; a file it cannot rewrite safely is
// left as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/content/ExtractTreeCollidersFromTerrain.h"
#include "engine/content/MapLoader.h"
#include "tests/support/TestPaths.h"

using namespace engine::content;

namespace {

// Builds a 40 by 40 map with two prototypes, index 0 PalmTree and index 1 DeadTree. The trees text
// goes inside the array as it is, so an empty string gives an empty list. The tail lands after the
// last key's value and must therefore begin with a comma.
std::string MapText(const std::string& trees, const std::string& tail = "") {
  return R"({
  "id": "grove", "isBigMap": true, "mapMaxBounds": 40,
  "terrain": {"size": [40, 40], "resolution": 5,
    "treePrototypes": [{"templateName": "PalmTree", "height": 9, "radius": 0.35},
                       {"templateName": "DeadTree", "height": 5, "radius": 0.3}],
    "trees": [)" + trees + R"(]},
  "spawnpoints": [{"name": "A", "position": [0, 0], "area": [4, 2]}])" + tail + "\n}\n";
}

std::string Write(const std::string& text) {
  const std::string path = testsupport::MakeTempDir("bake") + "/grove.json";
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is handed to the baker.
  std::ofstream(path) << text;
  return path;
}

std::string Read(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path).rdbuf();
  return s.str();
}

}  // namespace

TEST(TreeColliderBaking, OneCapsulePerTreeNamedByPrototypeAndReplacedOnEveryRun) {
  // The DeadTree is listed first on purpose: the expected order below follows the prototypes, not
  // the list, and the number in each name restarts at 0 for each prototype.
  const std::string path = Write(MapText(
      R"({"prototype": 1, "position": [5, 5]}, {"prototype": 0, "position": [-5, 5]}, {"prototype": 0, "position": [1, 2]})"));
  int count = 0;
  std::string error;
  // The second run meets a file that already holds three capsules. A count of 3 rather than 6, and
  // three loaded colliders, show that the old list was replaced.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(ExtractTreeCollidersFromTerrain::BakeFile(path, &count, &error)) << error;
    EXPECT_EQ(count, 3);
  }
  ContentError e;
  const auto map = MapLoader::LoadFile(path, &e);
  ASSERT_TRUE(map) << e.ToString();
  ASSERT_EQ(map->treeColliders.size(), 3u);
  EXPECT_EQ(map->treeColliders[0].name, "PalmTree0");
  EXPECT_EQ(map->treeColliders[1].name, "PalmTree1");
  EXPECT_EQ(map->treeColliders[2].name, "DeadTree0");
  // A tree's two numbers lie on the ground plane: [-5, 5] becomes x = -5 and z = 5.
  EXPECT_FLOAT_EQ(map->treeColliders[0].position.x, -5);
  EXPECT_FLOAT_EQ(map->treeColliders[0].position.z, 5);
  EXPECT_FLOAT_EQ(map->treeColliders[2].height, 5);
  EXPECT_FLOAT_EQ(map->treeColliders[2].scale.x, 0.35f);
  EXPECT_EQ(map->spawnpoints.size(), 1u) << "the rest of the map is kept";

  // A terrain without trees ends with an empty list.
  const std::string bare = Write(MapText(""));
  ASSERT_TRUE(ExtractTreeCollidersFromTerrain::BakeFile(bare, &count, &error)) << error;
  EXPECT_EQ(count, 0);
  EXPECT_NE(Read(bare).find("\"treeColliders\": []"), std::string::npos);
}

TEST(TreeColliderBaking, AFileItCannotRewriteSafelyIsLeftAlone) {
  // Here another key follows treeColliders, so the list does not stand at the end of the object,
  // and the bake is expected to refuse.
  const std::string moved = MapText(R"({"prototype": 0, "position": [1, 1]})",
                                    ",\n  \"treeColliders\": [],\n  \"hmgs\": []");
  const std::string broken = "{ \"id\": ";
  for (const std::string& text : {moved, broken}) {
    const std::string path = Write(text);
    std::string error;
    // The count pointer may be null; the error must name the file.
    EXPECT_FALSE(ExtractTreeCollidersFromTerrain::BakeFile(path, nullptr, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(Read(path), text);
  }
}
