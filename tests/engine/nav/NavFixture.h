#pragma once
// A small fixture map: 40 m x 40 m of gently rolling terrain centred on the
// origin, a wall across the middle (x = 0, z from -8 to 8) and a pond in
// one corner.
#include <cmath>

#include "engine/nav/NavMeshInput.h"
#include "engine/nav/NavMeshSettings.h"

namespace nav_test {

inline float TerrainHeight(float x, float z) { return 0.6f * std::sin(x * 0.15f) + 0.4f * std::cos(z * 0.2f); }

inline engine::NavMeshInput FixtureMap(bool withWall = true) {
  engine::NavMeshInput in;
  engine::NavHeightGrid g;
  g.origin = {-20, 0, -20};
  g.samplesX = g.samplesZ = 41;
  for (int z = 0; z < 41; ++z)
    for (int x = 0; x < 41; ++x) g.heights.push_back(TerrainHeight(-20.0f + x, -20.0f + z));
  in.AddHeightGrid(g);
  if (withWall) in.AddBox({0, 1.5f, 0}, engine::math::Identity(), {1, 4, 16});
  in.AddBlockedVolume({12, -5, 12}, {20, 0.5f, 20});
  return in;
}

inline engine::NavMeshSettings FixtureSettings() {
  engine::NavMeshSettings s;
  s.tileSize = 48;  // several tiles, so paths cross tile borders
  return s;
}

}  // namespace nav_test
