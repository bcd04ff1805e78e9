#pragma once
// Converts the store's record to and from its saved object graph: a class
// PlayerPrefsData of the game's library whose six members are the
// platform's generic dictionaries (lists as its generic lists).
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/serial/NrbfGraph.h"
#include "game/persistence/PlayerPrefsData.h"

namespace game {

class PlayerPrefsSerializer {
 public:
  static constexpr const char* kClassName = "PlayerPrefsData";
  static constexpr const char* kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

  static engine::serial::NrbfGraph ToGraph(const PlayerPrefsData& data);
  static bool ToBytes(const PlayerPrefsData& data, std::vector<std::uint8_t>& out, std::string* error);
  // Fails unless the root is a PlayerPrefsData record whose members hold the
  // expected kinds of values; absent members give empty dictionaries.
  static bool FromGraph(const engine::serial::NrbfGraph& g, PlayerPrefsData& out, std::string* error);
  static bool FromBytes(std::span<const std::uint8_t> bytes, PlayerPrefsData& out, std::string* error);
};

}  // namespace game
