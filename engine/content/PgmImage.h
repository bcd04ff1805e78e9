#pragma once
// Minimal reader of greyscale PGM images (P2 text or P5 binary, 8 or 16 bit),
// used for terrain height images. Sizes are limited so a bad file cannot make
// the loader allocate without bound.
#include <cstddef>
#include <string>
#include <vector>

namespace engine::content {

struct PgmImage {
  int width = 0;
  int height = 0;
  std::vector<float> values;  // 0..1, row major, first row first

  static constexpr int kMaxSide = 4097;
  // A 16-bit image of kMaxSide pixels a side, with room for its header.
  static constexpr std::size_t kMaxFileBytes = 2u * kMaxSide * kMaxSide + 4096;
  // False with a message when the file is missing or not a PGM image.
  static bool Load(const std::string& path, PgmImage* out, std::string* error);
};

}  // namespace engine::content
