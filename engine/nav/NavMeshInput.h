#pragma once
// The walkable geometry of a map as plain data: terrain grids, triangle
// soups (static boxes, meshes) and volumes where nobody walks (water).
// Triangles face up when cross(v1 - v0, v2 - v0) points up; the helpers
// here wind them that way.
#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

struct NavBounds {
  Vec3 min{0};
  Vec3 max{0};
};

// Heights on a regular grid; sample (x, z) lies at
// origin + (x * cellSizeX, heights[z * samplesX + x], z * cellSizeZ).
struct NavHeightGrid {
  Vec3 origin{0};
  float cellSizeX = 1;
  float cellSizeZ = 1;
  int samplesX = 0;
  int samplesZ = 0;
  std::vector<float> heights;

  bool valid() const {
    return samplesX >= 2 && samplesZ >= 2 && cellSizeX > 0 && cellSizeZ > 0 &&
           heights.size() == static_cast<size_t>(samplesX) * static_cast<size_t>(samplesZ);
  }
  Vec3 Vertex(int x, int z) const {
    return origin + Vec3(static_cast<float>(x) * cellSizeX, heights[static_cast<size_t>(z) * samplesX + x],
                         static_cast<float>(z) * cellSizeZ);
  }
};

class NavMeshInput {
 public:
  // walkable false: the triangles block agents but are never walked on.
  void AddTriangles(const std::vector<Vec3>& vertices, const std::vector<std::uint32_t>& indices,
                    bool walkable = true);
  void AddBox(const Vec3& center, const Quat& rotation, const Vec3& size, bool walkable = true);
  // Returns false (and adds nothing) for a grid whose sizes do not match.
  bool AddHeightGrid(NavHeightGrid grid);
  // Nothing inside this box is walkable (its floor included).
  void AddBlockedVolume(const Vec3& min, const Vec3& max);

  NavBounds bounds() const;
  bool empty() const { return triangleAreas_.empty() && grids_.empty(); }
  // Digest of every input value, for the cache key.
  std::uint64_t Hash() const;

  const std::vector<float>& vertices() const { return vertices_; }     // x, y, z per vertex
  const std::vector<int>& triangles() const { return triangles_; }     // three per triangle
  const std::vector<unsigned char>& triangleWalkable() const { return triangleAreas_; }
  const std::vector<NavHeightGrid>& grids() const { return grids_; }
  const std::vector<NavBounds>& blockedVolumes() const { return blocked_; }

 private:
  std::vector<float> vertices_;
  std::vector<int> triangles_;
  std::vector<unsigned char> triangleAreas_;  // 1 walkable, 0 not
  std::vector<NavHeightGrid> grids_;
  std::vector<NavBounds> blocked_;
};

}  // namespace engine
