/*
 * Keeps pictures on disk under a 64-bit key. PathFor turns the key into a file path for both Load
 * and Store; with no folder the path is empty, which makes Load find nothing and Store return
 * false. Load hands back an empty picture for whatever it cannot use, and a later Store replaces
 * the file.
 */
#include "engine/render/tools/PictureCache.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine::render {

PictureCache::PictureCache(std::string folder) : folder_(folder.empty() ? DefaultFolder() : std::move(folder)) {}

std::string PictureCache::DefaultFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return std::string(xdg) + "/tarnova/pictures";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.cache/tarnova/pictures";
  return "";
}

// Feeding one result in as the next seed hashes parts as if joined, so "ab" then "c" equals "a"
// then "bc"; boundaries that matter must be in the bytes.
std::uint64_t PictureCache::Hash(std::string_view bytes, std::uint64_t seed) {
  std::uint64_t h = seed;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

std::string PictureCache::PathFor(std::uint64_t key) const {
  char name[32];
  std::snprintf(name, sizeof name, "%016llx.png", static_cast<unsigned long long>(key));
  return folder_.empty() ? std::string() : folder_ + "/" + name;
}

Image PictureCache::Load(std::uint64_t key, int width, int height) const {
  const std::string path = PathFor(key);
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return {};
  std::string error;
  Image img = Image::Load(path, &error);
  if (img.empty() || img.width() != width || img.height() != height) {
    Log::Warning("pictures: " + path + " is unusable (" + (error.empty() ? "wrong size" : error) +
                 "); it is made again");
    return {};
  }
  return img;
}

bool PictureCache::Store(std::uint64_t key, const Image& image) const {
  const std::string path = PathFor(key);
  if (path.empty()) return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(folder_, ec);
  // The temporary file sits in the same folder so that the rename stays on one file system and
  // replaces the old picture in one step.
  const std::string temp = path + ".tmp";
  std::string error;
  if (!image.SavePng(temp, &error)) {
    Log::Warning("pictures: cannot write " + temp + ": " + error);
    fs::remove(temp, ec);
    return false;
  }
  fs::rename(temp, path, ec);
  if (ec) {
    // Logged before the remove, which overwrites ec.
    Log::Warning("pictures: cannot store " + path + ": " + ec.message());
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

}  // namespace engine::render
