#pragma once
// Geometry on the CPU: vertices with normal, texture coordinate and colour,
// and triangle lists split into submeshes, one per material slot.
#include <cstdint>
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Bounds.h"

namespace engine::render {

struct Vertex {
  Vec3 position{0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0};
  Vec4 colour{1};
};

struct Submesh {
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
};

struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<std::uint32_t> indices;
  std::vector<Submesh> submeshes;

  int triangleCount() const { return static_cast<int>(indices.size() / 3); }
  Bounds ComputeBounds() const;
  // Opens a new submesh; later triangles go to it.
  void BeginSubmesh();
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Appends another mesh transformed by m, into the current submesh (or, with
  // keepSubmeshes, as submeshes of its own).
  void Append(const MeshData& other, const Mat4& m, bool keepSubmeshes = false);
  // Multiplies every vertex colour.
  void Tint(const Vec4& c);
};

}  // namespace engine::render
