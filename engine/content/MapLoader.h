#pragma once
// Reads map files (content/maps/*.json) into MapDefinition records and checks
// them: a fault fails loading with a ContentError naming file, object and
// field. Positions given as [x, z] are stood on the terrain: boxes rest their
// lowest corner on it, spawn points sit 0.2 m above it, vehicles and mounted
// guns on it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/content/MapDefinition.h"

namespace engine::content {

class MapLoader {
 public:
  static std::optional<MapDefinition> LoadFile(const std::string& path, ContentError* error);
  // baseDir: folder against which a terrain image path is resolved.
  static std::optional<MapDefinition> Parse(std::string_view json, const std::string& file,
                                            const std::string& baseDir, ContentError* error);
  // Every *.json file of a folder, ordered by file name. Map ids must be unique.
  static bool LoadFolder(const std::string& dir, std::vector<MapDefinition>* maps, ContentError* error);
};

}  // namespace engine::content
