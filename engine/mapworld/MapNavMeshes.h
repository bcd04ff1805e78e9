#pragma once
// The navigation meshes of every map, read from the cache or built, with
// one progress over all of them (the dedicated server's progress bar, the
// client's loading screen). Maps are weighted by their terrain area.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/content/MapDefinition.h"
#include "engine/nav/NavMeshCache.h"

namespace engine {

class MapNavMeshes {
 public:
  // False, with the map and the reason, when a map yields no mesh; the
  // meshes of the other maps are kept.
  bool Load(const std::vector<content::MapDefinition>& maps, const NavMeshCache& cache,
            const NavBuildProgress& progress = {}, std::string* error = nullptr);
  std::shared_ptr<NavMesh> For(const std::string& mapId) const;
  // Maps whose mesh came from the cache in the last Load.
  int fromCache() const { return fromCache_; }
  // Whether the running (or last) Load has started building a mesh, not
  // only reading the cache: a build progress bar shows from then on.
  bool building() const { return building_; }

 private:
  std::map<std::string, std::shared_ptr<NavMesh>> meshes_;
  int fromCache_ = 0;
  bool building_ = false;
};

}  // namespace engine
