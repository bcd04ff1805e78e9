#pragma once
// Meshes of the shapes the content builds from, centred on the origin (the
// capsule and cylinder stand along +Y). Every triangle faces outward.
#include <functional>

#include "engine/render/MeshData.h"

namespace engine::render {

// A square grid of heights, row j (z) major: sample (i, j) lies at
// origin + (i * size.x / (resolution - 1), height, j * size.y / (resolution - 1)).
struct HeightGrid {
  const float* heights = nullptr;
  int resolution = 0;
  Vec2 size{0};
  Vec3 origin{0};
  float At(int i, int j) const;
  Vec3 Point(int i, int j) const;
  Vec3 Normal(int i, int j) const;
};

// Colour of a terrain vertex from its position and normal.
using TerrainColourFn = std::function<Vec4(const Vec3& position, const Vec3& normal)>;

class Primitives {
 public:
  static MeshData Box(const Vec3& size = Vec3(1));
  static MeshData Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
  // height is the full height, hemispheres included (at least 2 * radius).
  static MeshData Capsule(float radius = 0.5f, float height = 2, int segments = 12, int rings = 4);
  static MeshData Cylinder(float radius = 0.5f, float height = 2, int segments = 12);
  static MeshData Cone(float radius = 0.5f, float height = 1, int segments = 12);
  // A flat rectangle facing +Y, split into cells (water, ground planes).
  static MeshData Plane(const Vec2& size, int cellsX = 1, int cellsZ = 1);
  // A rectangle in the XY plane facing -Z (sprites, decals).
  static MeshData Quad(const Vec2& size = Vec2(1));
  // The part of a height grid from sample (i0, j0) to (i1, j1), every `step`
  // samples; a skirt hangs below the edges so chunks of different steps meet
  // without gaps.
  static MeshData Terrain(const HeightGrid& grid, int i0, int j0, int i1, int j1, int step,
                          const TerrainColourFn& colour, float skirt = 0);

  // Adds a triangle whose winding agrees with its vertices' normals.
  static void AddOriented(MeshData& m, std::uint32_t a, std::uint32_t b, std::uint32_t c);
};

}  // namespace engine::render
