#pragma once
// Camera-space quads gathered during a frame (sprites, decals, particles)
// and drawn blended, far to near, in as few draw calls as their textures and
// blend modes allow.
#include <vector>

#include "engine/core/MathTypes.h"
#include "engine/render/Texture.h"

namespace engine::render {

class Shader;

struct SpriteQuad {
  Vec3 corners[4];  // bottom left, bottom right, top right, top left
  Vec4 colour{1};
  const Texture* texture = nullptr;
  bool additive = false;
  bool depthTest = true;
  float distance = 0;  // from the camera, for sorting
};

class SpriteBatch {
 public:
  SpriteBatch();
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  void Add(const SpriteQuad& q) { quads_.push_back(q); }
  bool empty() const { return quads_.empty(); }
  // Draws and clears. The shader is in use with its view uniforms set.
  int Flush(Shader& shader, const Texture& fallback);

 private:
  std::vector<SpriteQuad> quads_;
  std::vector<float> vertices_;
  unsigned vao_ = 0, vbo_ = 0;
};

}  // namespace engine::render
