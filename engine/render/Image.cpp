/*
 * Stores a picture as one tightly packed block of four bytes per pixel, and moves it to and from
 * files through stb. Pixel access checks its bounds, so callers may pass coordinates off the edge.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace engine::render {

// Negative sizes become 0. The size_t cast keeps large pictures from overflowing int, and new
// pixels are transparent black.
Image::Image(int width, int height)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_ * 4, 0) {}

Rgba8 Image::At(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  const std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Image::Set(int x, int y, Rgba8 c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  std::uint8_t* p = &pixels_[(static_cast<size_t>(y) * width_ + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = c.a;
}

void Image::FlipVertically() {
  const size_t row = static_cast<size_t>(width_) * 4;
  std::vector<std::uint8_t> tmp(row);
  // Swaps rows from the outside in; with an odd height the middle row stays put.
  for (int y = 0; y < height_ / 2; ++y) {
    std::uint8_t* a = &pixels_[y * row];
    std::uint8_t* b = &pixels_[(height_ - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
}

bool Image::SavePng(const std::string& path, std::string* error) const {
  if (empty()) {
    if (error) *error = "cannot save an empty image to " + path;
    return false;
  }
  if (!stbi_write_png(path.c_str(), width_, height_, 4, pixels_.data(), width_ * 4)) {
    if (error) *error = "cannot write " + path;
    return false;
  }
  return true;
}

Image Image::Load(const std::string& path, std::string* error) {
  int w = 0, h = 0, n = 0;
  // The final 4 makes stb expand any file to RGBA, so the buffer matches the Image's size exactly;
  // n receives the file's own channel count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = "cannot read image " + path + ": " + stbi_failure_reason();
    return {};
  }
  Image img(w, h);
  std::memcpy(img.pixels_.data(), data, img.pixels_.size());
  stbi_image_free(data);
  return img;
}

}  // namespace engine::render
