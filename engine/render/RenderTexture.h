#pragma once
// An offscreen target: a colour texture and a depth buffer. A camera renders
// into it; the interface shows its colour texture (minimap, big map).
#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine::render {

class RenderTexture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  const TexturePtr& colour() const { return colour_; }
  void Bind() const;  // as the draw and read framebuffer, with its viewport
  // The pixels, rows from the top down.
  Image Read() const;

 private:
  int width_, height_;
  TexturePtr colour_;
  unsigned fbo_ = 0, depth_ = 0;
};

using RenderTexturePtr = std::shared_ptr<RenderTexture>;

}  // namespace engine::render
