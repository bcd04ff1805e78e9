#pragma once
// A square grid of terrain heights in metres. Sample (i, j) lies at world
// (origin.x + i * size.x / (resolution - 1), origin.y + height,
//  origin.z + j * size.y / (resolution - 1)).
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine::content {

struct Heightfield {
  Vec2 size{100, 100};  // world extent along x and z
  int resolution = 0;   // samples per side (>= 2 when filled)
  Vec3 origin{0};       // world position of sample (0, 0); y is added to every height
  std::vector<float> heights;  // resolution * resolution, row j (z) major

  bool empty() const { return resolution < 2 || heights.size() != static_cast<size_t>(resolution) * resolution; }
  float At(int i, int j) const;  // clamped to the grid
  float spacingX() const { return size.x / static_cast<float>(resolution - 1); }
  float spacingZ() const { return size.y / static_cast<float>(resolution - 1); }
  // World height at (x, z), bilinear; points outside take the nearest edge.
  // An empty heightfield is flat at origin.y.
  float Sample(float x, float z) const;
  // Upward unit normal at (x, z) from central differences.
  Vec3 Normal(float x, float z) const;
  bool Contains(float x, float z) const;
  float MinHeight() const;  // world heights (origin.y included)
  float MaxHeight() const;
};

}  // namespace engine::content
