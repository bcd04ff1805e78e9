#pragma once
// Reads the save file of earlier releases ("/localdata.sav"), never writes it.
#include <optional>
#include <string>

#include "engine/serial/NrbfGraph.h"
#include "game/persistence/LegacySaveData.h"

namespace game {

class LegacyBinaryPlayerSave {
 public:
  static constexpr const char* kFileName = "/localdata.sav";

  // Nothing when the file is absent or holds another kind of record; a new
  // default record when the file cannot be read.
  static std::optional<LegacySaveData> LoadData(const std::string& folder);
  // The record in a graph, or nothing when the root is not a SaveData
  // record; false when the record's contents are malformed.
  static bool FromGraph(const engine::serial::NrbfGraph& g, std::optional<LegacySaveData>& out);
};

}  // namespace game
