/*
 * Checks generated meshes by their geometry alone: winding through InwardTriangles, extent through
 * ComputeBounds, and terrain also by its triangle counts at two steps. No GL context is needed, as
 * the tests read plain vertex and index data.
 */
#include <gtest/gtest.h>

#include "engine/render/Primitives.h"

using namespace engine;
using namespace engine::render;

namespace {

// Every triangle of a convex shape centred on `centre` must face away from it.
int InwardTriangles(const MeshData& m, const Vec3& centre) {
  int inward = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
               c = m.vertices[m.indices[i + 2]].position;
    const Vec3 n = glm::cross(b - a, c - a);
    if (glm::length(n) < 1e-9f) continue;  // pole slivers
    // The triangle's centroid seen from the centre must lie on the normal's side; an edge-on
    // triangle, with a dot product of 0, counts as inward too.
    if (glm::dot(n, (a + b + c) / 3.0f - centre) <= 0) ++inward;
  }
  return inward;
}

}  // namespace

TEST(PrimitivesTest, ConvexShapesFaceOutwardAndHaveTheirSize) {
  struct Case {
    const char* name;
    MeshData mesh;
    Vec3 centre;
    Vec3 size;
  };
  Case cases[] = {
      {"box", Primitives::Box({2, 1, 3}), Vec3(0), {2, 1, 3}},
      {"sphere", Primitives::Sphere(0.5f, 12, 8), Vec3(0), {1, 1, 1}},
      {"capsule", Primitives::Capsule(0.5f, 3, 12, 3), Vec3(0), {1, 3, 1}},
      {"cylinder", Primitives::Cylinder(0.5f, 2, 12), Vec3(0), {1, 2, 1}},
      {"cone", Primitives::Cone(0.5f, 1, 12), Vec3(0, 0.25f, 0), {1, 1, 1}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_GT(c.mesh.triangleCount(), 0);
    EXPECT_EQ(InwardTriangles(c.mesh, c.centre), 0);
    const Bounds b = c.mesh.ComputeBounds();
    // The capsule's 3 is its full height with caps. Twelve segments put vertices on both the x and
    // z axes, so the round shapes reach their full diameter.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.max[k] - b.min[k], c.size[k], 1e-3f);
  }
}

TEST(PrimitivesTest, TerrainChunksFollowTheGridAndCoarseStepsKeepTheEdges) {
  // 5x5 samples over 40 m, height = x / 10.
  std::vector<float> h(25);
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 5; ++i) h[j * 5 + i] = static_cast<float>(i);
  // Five samples span 40 m, so they are 10 m apart, from x 100 to 140 and z 200 to 240. The grid
  // is given a raw pointer, so h must stay alive while meshes are built from it.
  HeightGrid grid{h.data(), 5, {40, 40}, {100, 0, 200}};
  MeshData fine = Primitives::Terrain(grid, 0, 0, 4, 4, 1, nullptr);
  MeshData coarse = Primitives::Terrain(grid, 0, 0, 4, 4, 3, nullptr);  // 3 does not divide 4
  EXPECT_EQ(fine.triangleCount(), 32);
  EXPECT_EQ(coarse.triangleCount(), 8);  // samples 0, 3, 4 on each side
  for (const MeshData* m : {&fine, &coarse}) {
    const Bounds b = m->ComputeBounds();
    EXPECT_FLOAT_EQ(b.min.x, 100);
    EXPECT_FLOAT_EQ(b.max.x, 140);
    EXPECT_FLOAT_EQ(b.max.z, 240);
    EXPECT_FLOAT_EQ(b.max.y, 4);
    EXPECT_EQ(InwardTriangles(*m, Vec3(120, -100, 220)), 0);  // all face up
  }
  // The ground rises toward +x, so its normal leans toward -x.
  EXPECT_LT(fine.vertices[6].normal.x, 0);
  // The lowest ground is at 0, so a skirt of 2 reaches down to -2.
  MeshData skirted = Primitives::Terrain(grid, 0, 0, 4, 4, 1, nullptr, 2);
  EXPECT_FLOAT_EQ(skirted.ComputeBounds().min.y, -2);
}
