#pragma once
// Pictures the game renders from its own content (gun and map pictures),
// kept on disk as PNG files named by a hash of what they were made from, so
// they are made once per content version. The folder is
// $XDG_CACHE_HOME/tarnova/pictures (else ~/.cache/tarnova/pictures).
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace engine::render {

class PictureCache {
 public:
  // An empty folder is the default one; with no home either nothing is kept.
  explicit PictureCache(std::string folder = "");
  static std::string DefaultFolder();

  // FNV-1a over the bytes, continuing from `seed`.
  static std::uint64_t Hash(std::string_view bytes, std::uint64_t seed = 14695981039346656037ull);

  // The stored picture, or an empty one when missing or unreadable (an
  // unreadable file is logged and made again).
  Image Load(std::uint64_t key, int width, int height) const;
  // Written beside and renamed over, so a crash never leaves half a file.
  bool Store(std::uint64_t key, const Image& image) const;
  std::string PathFor(std::uint64_t key) const;
  const std::string& folder() const { return folder_; }

 private:
  std::string folder_;
};

}  // namespace engine::render
