#pragma once
// Deterministic terrain heights from TerrainNoise: layered gradient noise,
// then hills, then the island fall-off, then flat areas (so play spaces and
// building sites stay level). The same parameters give the same heights on
// every machine, which keeps host and clients on one ground.
#include "engine/content/Heightfield.h"
#include "engine/content/MapDefinition.h"

namespace engine::content {

class HeightfieldGenerator {
 public:
  // Fills field.heights for field.size/resolution/origin (resolution >= 2).
  static void Generate(const TerrainNoise& params, Heightfield& field);
  // The generated height (relative to origin.y) at one world point.
  static float HeightAt(const TerrainNoise& params, float x, float z);
};

}  // namespace engine::content
