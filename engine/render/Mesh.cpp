/*
 * Uploads mesh data to OpenGL once and draws it by submesh. A vertex array records the layout and
 * index buffer, so drawing only has to bind that one object. A shared copy of the source data
 * stays in memory beside the GPU buffers. Construction, drawing and destruction all need the GL
 * context to be current.
 */
#include "engine/render/Mesh.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace engine::render {

Mesh::Mesh(const MeshData& data)
    : data_(std::make_shared<const MeshData>(data)),
      submeshes_(data.submeshes), bounds_(data.ComputeBounds()), triangles_(data.triangleCount()) {
  // Data without submeshes is treated as one that covers every index, so Draw(0) still works.
  if (submeshes_.empty()) submeshes_.push_back({0, static_cast<std::uint32_t>(data.indices.size())});
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, data.vertices.size() * sizeof(Vertex), data.vertices.data(), GL_STATIC_DRAW);
  // The vertex array remembers this binding, so it must be bound first.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, data.indices.size() * sizeof(std::uint32_t), data.indices.data(),
               GL_STATIC_DRAW);
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, colour)));
  // Unbound so that a later index buffer binding cannot change this mesh.
  glBindVertexArray(0);
}

Mesh::~Mesh() {
  glDeleteBuffers(1, &ibo_);
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

void Mesh::Draw(int submesh) const {
  if (submesh < 0 || submesh >= submeshCount()) return;
  const Submesh& s = submeshes_[submesh];
  if (s.indexCount == 0) return;
  glBindVertexArray(vao_);
  // The last argument is a byte offset into the index buffer: first index 6 means 24.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(s.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<size_t>(s.firstIndex) * sizeof(std::uint32_t)));
}

void Mesh::DrawRange(int first, int count) const {
  if (first < 0 || count <= 0 || first + count > submeshCount()) return;
  const std::uint32_t start = submeshes_[first].firstIndex;
  const Submesh& last = submeshes_[first + count - 1];
  // One call covers the whole range, which relies on submeshes lying back to back in order. Ranges
  // {0, 6} and {6, 12} give 6 + 12 - 0 = 18 indices.
  const std::uint32_t n = last.firstIndex + last.indexCount - start;
  if (n == 0) return;
  glBindVertexArray(vao_);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n), GL_UNSIGNED_INT,
                 reinterpret_cast<void*>(static_cast<size_t>(start) * sizeof(std::uint32_t)));
}

int Mesh::rangeTriangles(int first, int count) const {
  int t = 0;
  for (int i = first; i < first + count && i < submeshCount(); ++i) t += submeshTriangles(i);
  return t;
}

}  // namespace engine::render
