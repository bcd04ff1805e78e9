#include <gtest/gtest.h>

#include <set>

#include "engine/core/World.h"
#include "game/soldier/SpawnPointChooser.h"

using namespace game;
using engine::Vec3;

TEST(SpawnPointChooser, CollectsActiveDescendantsInOrderWithTheirAreas) {
  engine::World w;
  auto& group = w.CreateObject("Spawnpoints");
  group.transform().SetPosition({100, 0, 0});
  auto& a = w.CreateObject("a", &group);
  a.transform().SetLocalScale({4, 1, 2});
  auto& nested = w.CreateObject("nested", &a);
  nested.transform().SetLocalPosition({1, 0, 0});
  nested.transform().SetLocalScale({0.5f, 1, 0.5f});
  w.CreateObject("off", &group).SetActive(false);
  const auto points = SpawnPointChooser::Collect(group.transform());
  ASSERT_EQ(points.size(), 2u);
  EXPECT_FLOAT_EQ(points[0].width, 4);
  EXPECT_FLOAT_EQ(points[1].position.x, 104);  // parent scale 4 stretches the offset
  EXPECT_FLOAT_EQ(points[1].width, 2);
  std::vector<SpawnPoint> reused(5);  // a buffer from an earlier search
  SpawnPointChooser::Collect(group.transform(), &reused);
  EXPECT_EQ(reused.size(), 2u);
}

TEST(SpawnPointChooser, AreaOffsetsStayInsideTheScaledArea) {
  engine::Random r(7);
  for (int i = 0; i < 200; ++i) {
    const Vec3 p = SpawnPointChooser::Choose({{{10, 5, 10}, 4, 2}}, {{11, 5, 10}}, 2, 20, r);
    ASSERT_LE(std::abs(p.x - 10), 2.0f);
    ASSERT_LE(std::abs(p.z - 10), 1.0f);
    ASSERT_FLOAT_EQ(p.y, 5.1f);  // a single point is used whatever the enemy distance
  }
}

TEST(SpawnPointChooser, AvoidsEnemiesAndFallsBackToTheFarthest) {
  const std::vector<SpawnPoint> points = {{{0, 0, 0}, 0, 0}, {{15, 0, 0}, 0, 0}, {{-15, 0, 0}, 0, 0},
                                          {{100, 0, 0}, 0, 0}};
  engine::Random r(3);
  // Only the far point is at least 20 m from the enemy at the origin.
  for (int i = 0; i < 50; ++i)
    EXPECT_FLOAT_EQ(SpawnPointChooser::Choose(points, {{0, 0, 0}}, 3, 20, r).x, 100);
  // Everything within 20 m: the farthest nearest enemy wins, the earlier on a tie.
  const std::vector<SpawnPoint> near = {{{0, 0, 0}, 0, 0}, {{15, 0, 0}, 0, 0}, {{-15, 0, 0}, 0, 0}};
  for (int i = 0; i < 50; ++i)
    EXPECT_FLOAT_EQ(SpawnPointChooser::Choose(near, {{0, 0, 0}}, 3, 20, r).x, 15);
  // A lone soldier ignores distances: every point turns up.
  std::set<float> seen;
  for (int i = 0; i < 200; ++i) seen.insert(SpawnPointChooser::Choose(near, {{0, 0, 0}}, 1, 20, r).x);
  EXPECT_EQ(seen.size(), 3u);
}

TEST(SpawnPointChooser, PicksAmongEveryFarPointAndNoNearOne) {
  // Enemies at x = 0 and x = 8: the points at x = 5 and x = 10 are near.
  const std::vector<SpawnPoint> points = {{{30, 0, 0}, 0, 0}, {{5, 0, 0}, 0, 0}, {{-40, 0, 0}, 0, 0},
                                          {{10, 0, 0}, 0, 0}, {{0, 0, 60}, 0, 0}};
  engine::Random r(11);
  std::set<std::pair<float, float>> seen;
  for (int i = 0; i < 300; ++i) {
    const Vec3 p = SpawnPointChooser::Choose(points, {{0, 0, 0}, {8, 0, 0}}, 3, 20, r);
    seen.insert({p.x, p.z});
  }
  EXPECT_EQ(seen, (std::set<std::pair<float, float>>{{-40, 0}, {0, 60}, {30, 0}}));
}
