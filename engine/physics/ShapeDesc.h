#pragma once
// The geometry of a collider as plain data, in the collider's own space
// before its object's scale is applied.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

// A grid of heights. Sample (x, z) lies at local
// (x * cellSizeX, heights[z * samplesX + x], z * cellSizeZ).
struct HeightGrid {
  int samplesX = 0;
  int samplesZ = 0;
  float cellSizeX = 1;
  float cellSizeZ = 1;
  std::vector<float> heights;

  bool valid() const {
    return samplesX >= 2 && samplesZ >= 2 && cellSizeX > 0 && cellSizeZ > 0 &&
           heights.size() == static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ);
  }
};

// Triangles: every three indices name one triangle's vertices.
struct TriangleMesh {
  std::vector<Vec3> vertices;
  std::vector<std::uint32_t> indices;

  bool valid() const {
    if (vertices.empty() || indices.empty() || indices.size() % 3 != 0) return false;
    for (auto i : indices)
      if (i >= vertices.size()) return false;
    return true;
  }
};

struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, Heightfield, Mesh };
  Kind kind = Kind::Box;
  Vec3 size{1};           // box: full extents
  float radius = 0.5f;    // sphere, capsule
  float height = 2;       // capsule: total height, caps included
  int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
  std::shared_ptr<const HeightGrid> grid;
  std::shared_ptr<const TriangleMesh> mesh;
};

}  // namespace engine
