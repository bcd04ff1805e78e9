#pragma once
// How a navigation mesh is built: the walking agent it is made for and the
// voxel resolution. Part of the cache key, so changing any value rebuilds.
namespace engine {

struct NavMeshSettings {
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;  // step height, metres
  float agentMaxSlope = 45;    // degrees
  float cellSize = 0.3f;       // horizontal voxel size, metres
  float cellHeight = 0.2f;
  int tileSize = 128;          // cells along a tile's side
  float regionMinSize = 8;     // cells; smaller islands are dropped
  float regionMergeSize = 20;
  float edgeMaxLength = 12;    // metres
  float edgeMaxError = 1.3f;   // cells
  float detailSampleDistance = 6;  // cells
  float detailSampleMaxError = 0.5f;  // cell heights
  int buildThreads = 0;        // 0: up to four, as the machine allows
};

}  // namespace engine
