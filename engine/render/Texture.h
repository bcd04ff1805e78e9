#pragma once
// A 2-D RGBA8 texture on the GPU.
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine::render {

struct TextureOptions {
  bool linear = true;   // linear filtering, else nearest
  bool mipmaps = true;
  bool repeat = true;   // wrap, else clamp to edge
};

class Texture {
 public:
  // The picture's top row ends up at t = 1, so it shows upright.
  explicit Texture(const Image& image, TextureOptions options = {});
  // An empty texture of a given size (for render targets and atlases).
  Texture(int width, int height, TextureOptions options = {});
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Replaces a rectangle of pixels; rows are uploaded as given, starting at GL row y.
  void Update(int x, int y, const Image& image);
  void Bind(int unit) const;
  unsigned glId() const { return id_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // nullptr with *error when the file cannot be read.
  static std::shared_ptr<Texture> Load(const std::string& path, std::string* error,
                                       TextureOptions options = {});

 private:
  void Init(const void* pixels, TextureOptions options);
  unsigned id_ = 0;
  int width_ = 0, height_ = 0;
  bool mipmaps_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine::render
