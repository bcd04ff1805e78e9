#pragma once
// Runs Recast's pipeline for one tile of the mesh.
#include <vector>

#include "engine/nav/NavMeshInput.h"
#include "engine/nav/NavMeshSettings.h"

namespace engine::nav_internal {

struct TileJob {
  int tx = 0, tz = 0;
  float bmin[3], bmax[3];               // the tile's own bounds (without border)
  std::vector<int> soupTriangles;       // indices into the input's triangle list
};

struct TileData {
  unsigned char* data = nullptr;  // Detour tile bytes, dtAlloc'ed; null for an empty tile
  int size = 0;
};

// Builds the Detour data of one tile; an empty tile yields no data.
TileData BuildTile(const NavMeshInput& input, const NavMeshSettings& s, const TileJob& job);

}  // namespace engine::nav_internal
