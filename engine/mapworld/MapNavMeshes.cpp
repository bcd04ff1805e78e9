/*
 * Gets one navigation mesh per map from the cache or a build, and stores it under the map's id for
 * later lookup.
 */
#include "engine/mapworld/MapNavMeshes.h"

#include <algorithm>

#include "engine/mapworld/MapNavInput.h"

namespace engine {

bool MapNavMeshes::Load(const std::vector<content::MapDefinition>& maps, const NavMeshCache& cache,
                        const NavBuildProgress& progress, std::string* error) {
  fromCache_ = 0;
  building_ = false;
  double total = 0;
  for (const auto& m : maps) total += std::max(1.0f, m.terrain.heightfield.size.x * m.terrain.heightfield.size.y);
  double done = 0;
  bool ok = true;
  for (const auto& m : maps) {
    // The minimum of 1 gives a map without terrain a share too and keeps the total above zero.
    // With weights 100 and 300, half of the second map reports (100 + 150) / 400 = 0.625.
    const double weight = std::max(1.0f, m.terrain.heightfield.size.x * m.terrain.heightfield.size.y);
    // A cached mesh reports only its end (1).
    auto report = [&](float f) {
      if (f < 1) building_ = true;
      if (progress) progress(static_cast<float>(std::min(1.0, (done + weight * f) / total)));
    };
    bool cached = false;
    std::string why;
    auto mesh = cache.LoadOrBuild(MapNavInput::FromMap(m), MapNavInput::SettingsFor(m), report, &cached, &why);
    // Added before the failure check, so a failed map still moves the progress on.
    done += weight;
    if (!mesh) {
      // Only the first failure is reported; the loop goes on to load the remaining maps.
      if (error && ok) *error = "map '" + m.id + "': " + why;
      ok = false;
      continue;
    }
    fromCache_ += cached ? 1 : 0;
    meshes_[m.id] = std::move(mesh);
  }
  if (progress) progress(1);
  return ok;
}

std::shared_ptr<NavMesh> MapNavMeshes::For(const std::string& mapId) const {
  auto it = meshes_.find(mapId);
  return it == meshes_.end() ? nullptr : it->second;
}

}  // namespace engine
