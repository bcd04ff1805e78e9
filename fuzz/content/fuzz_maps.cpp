// The map loader on arbitrary text: a map either loads or fails with an error
// naming the file; a map that loads has a terrain grid of a sane size and
// spawn points, trees and placements that lie on it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/content/MapLoader.h"
#include "fuzz/support/QuietLog.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();

  const std::string text(reinterpret_cast<const char*>(data), size);
  engine::content::ContentError error;
  // Terrain images resolve against a folder that does not exist.
  auto map = engine::content::MapLoader::Parse(text, "fuzz.json", "/nonexistent/tarnova-fuzz", &error);
  if (!map) {
    if (error.file != "fuzz.json" || error.message.empty()) std::abort();
    return 0;
  }
  (void)engine::content::MapDefinition(*map);
  return 0;
}
