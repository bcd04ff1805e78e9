/*
 * Wraps one RGBA8 texture object, created in the constructor and deleted in the destructor, so
 * both need a current GL context. Both constructors go through Init, which sets storage, filters
 * and wrapping; Update replaces part of the pixels and Bind selects the texture for a unit.
 */
#include "engine/render/Texture.h"

#include <epoxy/gl.h>

namespace engine::render {

Texture::Texture(const Image& image, TextureOptions options) : width_(image.width()), height_(image.height()) {
  // Images run top row first; GL's first row is the bottom one (t = 0).
  Image upright = image;
  // Flips a copy, so the caller's image is untouched.
  upright.FlipVertically();
  Init(upright.empty() ? nullptr : upright.pixels().data(), options);
}

Texture::Texture(int width, int height, TextureOptions options) : width_(width), height_(height) {
  // Storage is allocated with undefined contents, to be filled through Update or by rendering.
  Init(nullptr, options);
}

void Texture::Init(const void* pixels, TextureOptions options) {
  mipmaps_ = options.mipmaps;
  glGenTextures(1, &id_);
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  GLint mag = options.linear ? GL_LINEAR : GL_NEAREST;
  // Mipmap modes exist only for shrinking, so the magnifying filter never uses them.
  GLint min = options.mipmaps ? (options.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  GLint wrap = options.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // Without pixels there is nothing to reduce yet; Update builds the smaller levels later.
  if (mipmaps_ && pixels) glGenerateMipmap(GL_TEXTURE_2D);
}

Texture::~Texture() { glDeleteTextures(1, &id_); }

// The rectangle must lie inside the texture, or GL reports an error and changes nothing.
void Texture::Update(int x, int y, const Image& image) {
  if (image.empty()) return;
  glBindTexture(GL_TEXTURE_2D, id_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, image.width(), image.height(), GL_RGBA, GL_UNSIGNED_BYTE,
                  image.pixels().data());
  if (mipmaps_) glGenerateMipmap(GL_TEXTURE_2D);
}

// Leaves this unit active, so later binds act on it too.
void Texture::Bind(int unit) const {
  glActiveTexture(GL_TEXTURE0 + unit);
  glBindTexture(GL_TEXTURE_2D, id_);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path, std::string* error, TextureOptions options) {
  Image img = Image::Load(path, error);
  // An empty image means failure: the caller gets null.
  if (img.empty()) return nullptr;
  return std::make_shared<Texture>(img, options);
}

}  // namespace engine::render
