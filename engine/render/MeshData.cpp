/*
 * Grows an indexed triangle list on the CPU. AddTriangle extends the last submesh, so ranges
 * opened by BeginSubmesh follow one another in the index array, and Append builds on both to merge
 * meshes.
 */
#include "engine/render/MeshData.h"

namespace engine::render {

Bounds MeshData::ComputeBounds() const {
  Bounds b;
  for (const Vertex& v : vertices) b.Encapsulate(v.position);
  return b;
}

void MeshData::BeginSubmesh() {
  submeshes.push_back({static_cast<std::uint32_t>(indices.size()), 0});
}

void MeshData::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  if (submeshes.empty()) BeginSubmesh();
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
  submeshes.back().indexCount += 3;
}

void MeshData::Append(const MeshData& other, const Mat4& m, bool keepSubmeshes) {
  // Taken before the copy, to shift the other mesh's indices: with 24 vertices already here, its
  // index 5 becomes 29.
  const auto base = static_cast<std::uint32_t>(vertices.size());
  // The inverse transpose keeps normals perpendicular to their faces under uneven scale; m must
  // therefore be invertible.
  const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(m)));
  for (Vertex v : other.vertices) {
    v.position = Vec3(m * Vec4(v.position, 1));
    v.normal = glm::normalize(n * v.normal);
    vertices.push_back(v);
  }
  if (keepSubmeshes) {
    for (const Submesh& s : other.submeshes) {
      BeginSubmesh();
      for (std::uint32_t i = 0; i + 2 < s.indexCount; i += 3)
        AddTriangle(base + other.indices[s.firstIndex + i], base + other.indices[s.firstIndex + i + 1],
                    base + other.indices[s.firstIndex + i + 2]);
    }
    return;
  }
  for (size_t i = 0; i + 2 < other.indices.size(); i += 3)
    AddTriangle(base + other.indices[i], base + other.indices[i + 1], base + other.indices[i + 2]);
}

void MeshData::Tint(const Vec4& c) {
  for (Vertex& v : vertices) v.colour *= c;
}

}  // namespace engine::render
