/*
 * Checks navigation meshes from building, through path and point queries, to storing them on disk
 * and loading them again. The query tests share one mesh, built once for the suite from the
 * fixture map. The cache tests work in temporary folders of their own and read the fromCache flag
 * to tell a loaded mesh from a built one. The last test changes process-wide environment variables
 * to steer the choice of the default folder, and sets them back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "NavFixture.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshBuilder.h"
#include "engine/core/Settings.h"
#include "engine/nav/NavMeshCache.h"
#include "tests/support/TestPaths.h"

namespace {

using namespace engine;

class NavMeshTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // release() hands the mesh to a raw static pointer, so the suite owns it until
    // TearDownTestSuite deletes it. Building once keeps the cost out of each query test.
    mesh_ = NavMeshBuilder::Build(nav_test::FixtureMap(), nav_test::FixtureSettings(), {}, &error).release();
    ASSERT_NE(mesh_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete mesh_;
    mesh_ = nullptr;
  }
  static NavMesh* mesh_;
};
NavMesh* NavMeshTest::mesh_ = nullptr;

TEST_F(NavMeshTest, PathGoesAroundTheWall) {
  ASSERT_GT(mesh_->tileCount(), 1);
  NavPath path = mesh_->FindPath({-10, 0, 0}, {10, 0, 0});
  ASSERT_EQ(path.status, NavPathStatus::Complete);
  // Start, at least one bend and the goal: a path of two corners would be a straight line through
  // the wall.
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.back().x, 10, 0.3f);
  float widest = 0;
  for (const Vec3& c : path.corners) widest = std::max(widest, std::abs(c.z));
  EXPECT_GT(widest, 8.4f) << "passes beyond the end of the wall, keeping the agent radius";
  // The direct way is 20 m. Bending once at 8.5 m to the side gives 2 * hypot(10, 8.5), about 26.2
  // m, so anything of 25.7 m or less has cut the corner.
  EXPECT_GT(path.Length(), 2 * std::hypot(10.0f, 8.5f) - 0.5f);
  // Each leg stays clear of the wall (|x| < 1 only beyond its end).
  for (size_t i = 1; i < path.corners.size(); ++i) {
    const Vec3 a = path.corners[i - 1], b = path.corners[i];
    // Corners alone can lie clear while the line between them does not, so each leg is sampled at
    // steps of a fiftieth of its length; on a 13 m leg that is a point every 0.26 m, well under
    // the 1.8 m width of the tested band.
    for (float t = 0; t <= 1; t += 0.02f) {
      Vec3 p = a + (b - a) * t;
      EXPECT_FALSE(std::abs(p.x) < 0.9f && std::abs(p.z) < 8.4f) << "leg " << i << " crosses the wall";
    }
  }
}

TEST_F(NavMeshTest, NearestPointAndOnMesh) {
  struct Case {
    const char* what;
    Vec3 point;
    float radius;
    bool found;
  } cases[] = {
      {"10 m beyond the map edge, within 5 m", {30, 0, 0}, 5, false},
      {"10 m beyond the map edge, within 15 m", {30, 0, 0}, 15, true},
      {"just above the ground", {-5, 1.2f, 5}, 5, true},
      {"inside the pond, within 1 m", {16, 0, 16}, 1, false},
      {"inside the wall, within 5 m", {0, 1, 0}, 5, true},
  };
  for (const Case& c : cases) {
    // The result is empty when no mesh lies within the radius, hence the check before it is
    // dereferenced. A point that is found must itself lie within the radius asked for.
    auto p = mesh_->NearestPoint(c.point, c.radius);
    ASSERT_EQ(p.has_value(), c.found) << c.what;
    if (p) {
      EXPECT_LE(glm::length(*p - c.point), c.radius) << c.what;
    }
  }
  auto edge = mesh_->NearestPoint({30, 0, 0}, 15);
  // The map ends at x = 20, and the mesh stops short of that by the agent radius, so the nearest
  // point to x = 30 is about 10.5 m away and within the 15 m allowed.
  EXPECT_NEAR(edge->x, 19.5f, 0.4f) << "the edge, eroded by the agent radius";
  EXPECT_TRUE(mesh_->IsOnMesh({-5, nav_test::TerrainHeight(-5, 5), 5}));
  EXPECT_FALSE(mesh_->IsOnMesh({16, 0, 16})) << "water is not walkable";
  EXPECT_FALSE(mesh_->IsOnMesh({-5, 6, 5})) << "high above the ground";
  EXPECT_EQ(mesh_->FindPath({-10, 0, 0}, {60, 0, 0}).status, NavPathStatus::Invalid);
}

TEST(NavMeshBuildTest, CacheBuildsOnceAndRebuildsWhatChangedOrBroke) {
  const std::string dir = testsupport::MakeTempDir("navcache");
  NavMeshCache cache(dir);
  const NavMeshInput input = nav_test::FixtureMap();
  const NavMeshSettings settings = nav_test::FixtureSettings();
  std::vector<float> progress;
  // Starts as the opposite of what is expected, so the check below also proves that LoadOrBuild
  // writes the flag.
  bool fromCache = true;
  auto built = cache.LoadOrBuild(input, settings, [&](float f) { progress.push_back(f); }, &fromCache);
  ASSERT_TRUE(built);
  EXPECT_FALSE(fromCache);
  ASSERT_FALSE(progress.empty());
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(std::filesystem::exists(cache.PathFor(built->key())));

  auto loaded = cache.LoadOrBuild(input, settings, {}, &fromCache);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(fromCache);
  EXPECT_EQ(loaded->polygonCount(), built->polygonCount());
  EXPECT_EQ(loaded->FindPath({-10, 0, 0}, {10, 0, 0}).corners.size(),
            built->FindPath({-10, 0, 0}, {10, 0, 0}).corners.size());

  // Other content, other key: the wall removed gives a straight path.
  auto open = cache.LoadOrBuild(nav_test::FixtureMap(false), settings, {}, &fromCache);
  EXPECT_FALSE(fromCache);
  EXPECT_NE(open->key(), built->key());
  // With nothing in the way the path is just its start and its goal.
  EXPECT_EQ(open->FindPath({-10, 0, 0}, {10, 0, 0}).corners.size(), 2u);

  // A damaged file is reported and rebuilt.
  {
    // Opening for both reading and writing keeps the existing content, so one byte changes and the
    // file length stays the same. The damage must therefore be found in the content. The inner
    // scope closes the file before the cache reads it again.
    std::fstream f(cache.PathFor(built->key()), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(200);
    f.put('\x7f');
  }
  LogCapture log;
  log.Silence();
  auto again = cache.LoadOrBuild(input, settings, {}, &fromCache);
  EXPECT_FALSE(fromCache);
  ASSERT_TRUE(again);
  EXPECT_TRUE(log.Contains("navigation cache " + cache.PathFor(built->key()) + " ignored: navigation mesh file is damaged"));

  std::vector<std::uint8_t> bytes = again->Serialize();
  // Cuts at nothing, a few bytes, half and one byte short of the end: each must give a null mesh
  // and a reason, never a partly filled mesh.
  for (size_t cut : {size_t(0), size_t(7), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
    std::string why;
    EXPECT_EQ(NavMesh::Deserialize(bytes.data(), cut, &why), nullptr) << cut;
    EXPECT_FALSE(why.empty());
  }
}

// A directory occupies the plain ".tmp" name, which no writer can then open as a file. Store
// succeeds only if its temporary file has a name of its own.
TEST(NavMeshBuildTest, StoringIsNotBlockedByAnotherWritersTemporaryFile) {
  const std::string dir = testsupport::MakeTempDir("navcache-shared");
  NavMeshCache cache(dir);
  auto mesh = cache.LoadOrBuild(nav_test::FixtureMap(), nav_test::FixtureSettings());
  ASSERT_TRUE(mesh);
  const std::string path = cache.PathFor(mesh->key());
  // Without the removal the file from the first build would satisfy the load at the end, even if
  // Store wrote nothing.
  std::filesystem::remove(path);
  // What another process writing the same mesh would hold at that moment.
  std::filesystem::create_directory(path + ".tmp");
  LogCapture log;
  log.Silence();
  EXPECT_TRUE(cache.Store(*mesh));
  EXPECT_FALSE(log.Contains("could not be written"));
  bool fromCache = false;
  EXPECT_TRUE(cache.LoadOrBuild(nav_test::FixtureMap(), nav_test::FixtureSettings(), {}, &fromCache));
  EXPECT_TRUE(fromCache);
}

TEST(NavMeshBuildTest, EmptyInputIsRefused) {
  std::string error;
  EXPECT_EQ(NavMeshBuilder::Build(NavMeshInput{}, NavMeshSettings{}, {}, &error), nullptr);
  EXPECT_EQ(error, "no geometry to build a navigation mesh from");
}

}  // namespace

namespace {

TEST(NavMeshCacheTest, FolderFromTheSettingOrTheUsersCacheFolder) {
  const char* home = std::getenv("HOME");
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  // Copied at once, because the pointers from getenv may no longer be valid after setenv or
  // unsetenv.
  const std::string savedHome = home ? home : "", savedXdg = xdg ? xdg : "";
  setenv("HOME", "/home/ana", 1);
  setenv("XDG_CACHE_HOME", "/var/cache/ana", 1);
  // XDG_CACHE_HOME wins while both variables are set; HOME with .cache added is used once it is
  // gone, and the nav.cache_dir setting overrides either.
  EXPECT_EQ(engine::NavMeshCache::DefaultFolder(), "/var/cache/ana/tarnova/navmesh");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EQ(engine::NavMeshCache::DefaultFolder(), "/home/ana/.cache/tarnova/navmesh");
  engine::Settings settings;
  EXPECT_EQ(engine::NavMeshCache::FromSettings(settings).folder(), "/home/ana/.cache/tarnova/navmesh");
  settings.Set("nav.cache_dir", "/srv/tarnova/nav");
  EXPECT_EQ(engine::NavMeshCache::FromSettings(settings).folder(), "/srv/tarnova/nav");
  // The key is written as 16 hexadecimal digits with leading zeros, so 0xabc gets thirteen zeros
  // in front and all names have the same length.
  EXPECT_EQ(engine::NavMeshCache("/srv/x").PathFor(0xabcull), "/srv/x/0000000000000abc.navmesh");
  setenv("HOME", savedHome.c_str(), 1);
  if (xdg) setenv("XDG_CACHE_HOME", savedXdg.c_str(), 1);
}

}  // namespace
