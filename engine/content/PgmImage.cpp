/*
 * Reads a greyscale PGM file into an array of floats. Load checks the two-character signature,
 * pulls width, height and maximum value through Token, which moves a shared position forward, and
 * only then allocates the pixels. Binary pixels are decoded by offset, text pixels by further
 * Token calls. On failure the output may be partly filled, so it counts only when Load returns
 * true.
 */
#include "engine/content/PgmImage.h"

#include <cctype>
#include <cstdint>
#include <sstream>
#include <vector>

#include "engine/core/FileBytes.h"

namespace engine::content {
namespace {

// Next header token, skipping white space and # comments.
bool Token(const std::string& data, size_t& pos, long* value) {
  while (pos < data.size()) {
    if (std::isspace(static_cast<unsigned char>(data[pos]))) {
      ++pos;
    } else if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else {
      break;
    }
  }
  size_t start = pos;
  long v = 0;
  // Nine digits at most keep the value below 1,000,000,000, which fits a 32-bit long.
  while (pos < data.size() && std::isdigit(static_cast<unsigned char>(data[pos])) && pos - start < 9)
    v = v * 10 + (data[pos++] - '0');
  if (pos == start) return false;
  *value = v;
  return true;
}

}  // namespace

bool PgmImage::Load(const std::string& path, PgmImage* out, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  std::vector<std::uint8_t> bytes;
  std::string why;
  if (!FileBytes::Read(path, kMaxFileBytes, bytes, &why)) return fail("cannot open image '" + path + "' (" + why + ")");
  const std::string data(bytes.begin(), bytes.end());
  if (data.size() < 2 || data[0] != 'P' || (data[1] != '2' && data[1] != '5'))
    return fail("image '" + path + "' is not a PGM (P2 or P5) image");
  const bool binary = data[1] == '5';
  size_t pos = 2;
  long w = 0, h = 0, maxval = 0;
  if (!Token(data, pos, &w) || !Token(data, pos, &h) || !Token(data, pos, &maxval))
    return fail("image '" + path + "' has a broken header");
  // The limits come before the multiplication and the allocation, so at most 4097 x 4097 floats
  // are reserved.
  if (w < 1 || h < 1 || w > kMaxSide || h > kMaxSide || maxval < 1 || maxval > 65535)
    return fail("image '" + path + "' has an unsupported size or depth");
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->values.assign(count, 0.0f);
  // With a maximum of 255, a pixel of 51 becomes 0.2.
  const float scale = 1.0f / static_cast<float>(maxval);
  if (binary) {
    ++pos;  // the single white space after maxval
    const size_t bytes = maxval > 255 ? 2 : 1;
    // One length test up front covers every read in the loop; extra bytes at the end are ignored.
    if (data.size() < pos + count * bytes) return fail("image '" + path + "' is truncated");
    for (size_t i = 0; i < count; ++i) {
      const auto* p = reinterpret_cast<const unsigned char*>(data.data() + pos + i * bytes);
      // Two-byte samples have the high byte first: bytes 1 and 2 give 258.
      const unsigned v = bytes == 2 ? (p[0] << 8u) | p[1] : p[0];
      out->values[i] = static_cast<float>(v) * scale;
    }
  } else {
    for (size_t i = 0; i < count; ++i) {
      long v = 0;
      if (!Token(data, pos, &v)) return fail("image '" + path + "' is truncated");
      out->values[i] = static_cast<float>(v > maxval ? maxval : v) * scale;
    }
  }
  return true;
}

}  // namespace engine::content
