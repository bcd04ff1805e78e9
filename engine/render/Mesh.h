#pragma once
// Geometry uploaded to the GPU (vertex array, vertex and index buffers).
// The CPU copy stays for static batching and picking. Made and destroyed
// while the GL context is current.
#include <memory>
#include <vector>

#include "engine/render/MeshData.h"

namespace engine::render {

class Mesh {
 public:
  explicit Mesh(const MeshData& data);
  static std::shared_ptr<Mesh> Make(const MeshData& data) { return std::make_shared<Mesh>(data); }
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const Bounds& bounds() const { return bounds_; }
  const MeshData& data() const { return *data_; }
  int submeshCount() const { return static_cast<int>(submeshes_.size()); }
  int triangleCount() const { return triangles_; }
  int submeshTriangles(int i) const {
    return i >= 0 && i < submeshCount() ? static_cast<int>(submeshes_[i].indexCount / 3) : 0;
  }
  // Draws one submesh (the vertex array must not be bound by the caller).
  void Draw(int submesh) const;
  // Draws `count` submeshes from `first` in one call (their indices are contiguous).
  void DrawRange(int first, int count) const;
  void DrawAll() const { DrawRange(0, submeshCount()); }
  int rangeTriangles(int first, int count) const;

 private:
  unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  std::shared_ptr<const MeshData> data_;
  std::vector<Submesh> submeshes_;
  Bounds bounds_;
  int triangles_ = 0;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine::render
