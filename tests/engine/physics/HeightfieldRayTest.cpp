/*
 * Compares raycasts against a heightfield collider with a plain test of every triangle in the same
 * grid. Random rays go through both, and they must agree on whether there is a hit and at what
 * distance. The reference rebuilds the triangles from the height samples, so it depends on using
 * the same sample order and the same diagonal in each cell as the collider.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

#include "PhysicsFixture.h"
#include "engine/core/Random.h"
#include "engine/physics/HeightfieldCollider.h"

namespace {

using namespace engine;
using physics_test::PhysicsFixture;

// Every triangle of the grid, tested one by one: the reference the physics
// world's cell walk must agree with.
std::optional<float> BruteForce(const HeightGrid& g, const Vec3& origin, const Vec3& from, const Vec3& dir, float maxD) {
  // Stays empty when no triangle is hit within maxD.
  std::optional<float> best;
  auto v = [&](int x, int z) {
    return origin + Vec3(x * g.cellSizeX, g.heights[static_cast<size_t>(z) * g.samplesX + x], z * g.cellSizeZ);
  };
  // Solves for the barycentric coordinates u and w and the distance t. Since dir has unit length,
  // t is in world units. The sign of det is not checked, so triangles count from both sides.
  auto tri = [&](Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // The ray runs parallel to the triangle's plane, and dividing by det would give meaningless
    // values.
    if (std::abs(det) < 1e-9f) return;
    const Vec3 s = from - a;
    const float u = glm::dot(s, p) / det;
    const Vec3 q = glm::cross(s, e1);
    const float w = glm::dot(dir, q) / det;
    const float t = glm::dot(e2, q) / det;
    if (u < 0 || w < 0 || u + w > 1 || t < 0 || t > maxD) return;
    if (!best || t < *best) best = t;
  };
  for (int z = 0; z + 1 < g.samplesZ; ++z)
    for (int x = 0; x + 1 < g.samplesX; ++x) {
      // The diagonal joins (x, z + 1) and (x + 1, z). The choice matters: with heights 0 on those
      // two corners and 1 on the others, the cell's middle is at 0, but the other diagonal would
      // put it at 1.
      tri(v(x, z), v(x, z + 1), v(x + 1, z));
      tri(v(x + 1, z), v(x, z + 1), v(x + 1, z + 1));
    }
  return best;
}

struct HeightfieldRayTest : PhysicsFixture {};

TEST_F(HeightfieldRayTest, RaysAgreeWithEveryTriangle) {
  Random r(42);
  auto grid = std::make_shared<HeightGrid>();
  // Sample counts and cell sizes differ between the axes, so mixing up x and z would show.
  grid->samplesX = 17;
  grid->samplesZ = 13;
  grid->cellSizeX = 3;
  grid->cellSizeZ = 2;
  for (int i = 0; i < 17 * 13; ++i) grid->heights.push_back(r.UniformFloat(2, 9));  // not centred on zero
  const Vec3 origin(-20, 1, -10);
  auto& terrain = world.CreateObject("terrain");
  terrain.transform().SetPosition(origin);
  terrain.AddComponent<HeightfieldCollider>().grid = grid;

  int hits = 0;
  for (int i = 0; i < 300; ++i) {
    // The starting range reaches past the grid's edges and below the ground, so rays also enter
    // from the side or from underneath.
    const Vec3 from(r.UniformFloat(-30, 40), r.UniformFloat(0, 20), r.UniformFloat(-20, 25));
    Vec3 dir(r.UniformFloat(-1, 1), r.UniformFloat(-1, 0.5f), r.UniformFloat(-1, 1));
    // Too short to normalize reliably.
    if (glm::length(dir) < 0.1f) continue;
    dir = glm::normalize(dir);
    auto expected = BruteForce(*grid, origin, from, dir, 60);
    RaycastHit hit;
    const bool got = physics.Raycast(from, dir, 60, &hit);
    ASSERT_EQ(got, expected.has_value()) << "ray " << i;
    if (!got) continue;
    ++hits;
    EXPECT_NEAR(hit.distance, *expected, 1e-3f) << "ray " << i;
    EXPECT_LT(glm::dot(hit.normal, dir), 0) << "normal faces the ray";
  }
  EXPECT_GT(hits, 40) << "enough of the rays reach the ground to mean something";
}

}  // namespace
