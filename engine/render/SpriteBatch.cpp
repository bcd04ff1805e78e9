/*
 * Turns the quads gathered by Add into one vertex buffer and draws them in runs. Flush sorts them,
 * expands each into two triangles, uploads everything once and issues a draw per run of equal
 * state, then empties the list for the next frame. It changes blending, depth and culling state on
 * the way and ends by setting fixed values.
 */
#include "engine/render/SpriteBatch.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "engine/render/Shader.h"

namespace engine::render {

namespace {
constexpr int kFloatsPerVertex = 9;  // position 3, uv 2, colour 4
}

SpriteBatch::SpriteBatch() {
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A vertex takes 36 bytes: position at 0, uv at 12, colour at 20. The layout must match the
  // insert order in Flush.
  const GLsizei stride = kFloatsPerVertex * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(5 * sizeof(float)));
  glBindVertexArray(0);
}

SpriteBatch::~SpriteBatch() {
  glDeleteBuffers(1, &vbo_);
  glDeleteVertexArrays(1, &vao_);
}

int SpriteBatch::Flush(Shader& shader, const Texture& fallback) {
  if (quads_.empty()) return 0;
  // Farthest first, as blending needs. The stable sort keeps quads at equal distance in the order
  // they were added.
  std::stable_sort(quads_.begin(), quads_.end(),
                   [](const SpriteQuad& a, const SpriteQuad& b) { return a.distance > b.distance; });
  vertices_.clear();
  static const Vec2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
  for (const SpriteQuad& q : quads_)
    for (int k : kOrder) {
      const Vec3& p = q.corners[k];
      vertices_.insert(vertices_.end(), {p.x, p.y, p.z, kUv[k].x, kUv[k].y, q.colour.x, q.colour.y,
                                         q.colour.z, q.colour.w});
    }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, vertices_.size() * sizeof(float), vertices_.data(), GL_STREAM_DRAW);
  glEnable(GL_BLEND);
  // Quads still test against the depth buffer but do not write to it, so one cannot cut away
  // another's soft edges.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  int draws = 0;
  size_t start = 0;
  while (start < quads_.size()) {
    const SpriteQuad& first = quads_[start];
    size_t end = start + 1;
    // Only neighbours merge, since regrouping would break the depth order: textures A, B, A take
    // three draws, while A, A, B take two.
    while (end < quads_.size() && quads_[end].texture == first.texture &&
           quads_[end].additive == first.additive && quads_[end].depthTest == first.depthTest)
      ++end;
    (first.texture ? *first.texture : fallback).Bind(0);
    shader.Set("uAdditive", first.additive ? 1 : 0);
    if (first.additive) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    else glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (first.depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // Each quad became six vertices, so quads 2 to 4 start at vertex 12 and cover 18.
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(start * 6), static_cast<GLsizei>((end - start) * 6));
    ++draws;
    start = end;
  }
  // These are fixed values, not the state found on entry; code that runs afterwards gets depth
  // test, depth writes and culling on, blending off.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
  quads_.clear();
  return draws;
}

}  // namespace engine::render
