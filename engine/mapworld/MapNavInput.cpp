/*
 * Turns a map definition into the geometry the navigation mesh is built from, and picks the build
 * settings. The last argument of AddBox separates boxes with walkable tops from pure obstacles.
 */
#include "engine/mapworld/MapNavInput.h"

namespace engine {

NavMeshInput MapNavInput::FromMap(const content::MapDefinition& map) {
  NavMeshInput in;
  const content::Heightfield& f = map.terrain.heightfield;
  if (!f.empty()) {
    NavHeightGrid g;
    g.origin = f.origin;
    g.cellSizeX = f.spacingX();
    g.cellSizeZ = f.spacingZ();
    g.samplesX = g.samplesZ = f.resolution;
    g.heights = f.heights;
    in.AddHeightGrid(std::move(g));
  }
  for (const auto& b : map.boxes) in.AddBox(b.position, math::Euler(b.rotation), b.size, true);
  for (const auto& l : map.ladders) in.AddBox(l.position, math::Euler(l.rotation), l.size, false);
  for (const auto& t : map.terrain.trees) {
    const Vec3 foot = map.terrain.TreeWorldPosition(t);
    // These defaults stay when the tree's prototype index is out of range.
    float radius = 0.35f, height = 8;
    if (t.prototypeIndex >= 0 && t.prototypeIndex < static_cast<int>(map.terrain.treePrototypes.size())) {
      radius = map.terrain.treePrototypes[static_cast<size_t>(t.prototypeIndex)].radius;
      height = map.terrain.treePrototypes[static_cast<size_t>(t.prototypeIndex)].height;
    }
    // The trunk becomes an upright box centred half its height above the foot: radius 0.35 and
    // height 8 give 0.7 by 8 by 0.7, centred 4 up.
    in.AddBox(foot + Vec3(0, height * 0.5f, 0), math::Identity(), Vec3(radius * 2, height, radius * 2), false);
  }
  for (const auto& w : map.water) {
    // The position is the volume's centre: water at y 5 with height 2 is blocked from 4 to 7, the
    // top being 5 + 1 + 1.
    const Vec3 half = w.size * 0.5f;
    // Up to head height above the surface: nobody walks in or on the water.
    in.AddBlockedVolume(w.position - half, w.position + Vec3(half.x, half.y + 1.0f, half.z));
  }
  return in;
}

NavMeshSettings MapNavInput::SettingsFor(const content::MapDefinition& map) {
  NavMeshSettings s;
  if (map.isBigMap) {
    s.cellSize = 0.4f;
    s.tileSize = 96;
  }
  return s;
}

}  // namespace engine
