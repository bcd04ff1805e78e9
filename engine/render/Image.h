#pragma once
// An RGBA8 picture in memory, rows from the top down.
#include <cstdint>
#include <string>
#include <vector>

namespace engine::render {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class Image {
 public:
  Image() = default;
  Image(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ <= 0 || height_ <= 0; }
  std::vector<std::uint8_t>& pixels() { return pixels_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

  // Pixel at column x, row y (0 is the top row); outside the picture gives 0.
  Rgba8 At(int x, int y) const;
  void Set(int x, int y, Rgba8 c);
  void FlipVertically();

  // Writes a PNG; false with a message on failure.
  bool SavePng(const std::string& path, std::string* error) const;
  // Reads a PNG/JPEG/TGA file as RGBA; an empty image with a message on failure.
  static Image Load(const std::string& path, std::string* error);

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace engine::render
