/*
 * Finds a map by id among the definitions loaded from the maps folder and has its source file
 * baked. The whole folder is loaded first, so a load error ends the run before any id is compared.
 */
#include "apps/tarnova-server/TreeBaking.h"

#include <vector>

#include "engine/content/ExtractTreeCollidersFromTerrain.h"
#include "engine/content/MapLoader.h"
#include "engine/core/Log.h"

namespace server {

int BakeTreeColliders(const std::string& contentDir, const std::string& mapId, std::ostream& out) {
  std::vector<engine::content::MapDefinition> maps;
  engine::content::ContentError e;
  if (!engine::content::MapLoader::LoadFolder(contentDir + "/maps", &maps, &e)) {
    engine::Log::Error(e.ToString());
    return 1;
  }
  for (const auto& map : maps) {
    // Only the first map with the id is baked, as both outcomes below return.
    if (map.id != mapId) continue;
    int count = 0;
    std::string error;
    if (!engine::content::ExtractTreeCollidersFromTerrain::BakeFile(map.sourceFile, &count, &error)) {
      engine::Log::Error(error);
      return 1;
    }
    out << "baked " << count << " tree colliders into " << map.sourceFile << "\n";
    return 0;
  }
  engine::Log::Error("no map with the id '" + mapId + "' in " + contentDir + "/maps");
  return 1;
}

}  // namespace server
