#pragma once
// The player data store's whole record: six independent typed dictionaries.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/serial/NetDictionary.h"

namespace game {

template <class V>
using PrefsDictionary = engine::serial::NetDictionary<std::string, V>;

struct PlayerPrefsData {
  PrefsDictionary<std::int32_t> intDict;
  PrefsDictionary<float> floatDict;
  PrefsDictionary<std::string> stringDict;
  PrefsDictionary<std::vector<std::int32_t>> intListDict;
  PrefsDictionary<std::vector<float>> floatListDict;
  PrefsDictionary<std::vector<std::string>> stringListDict;

  bool HasKey(const std::string& key) const {
    return intDict.Contains(key) || floatDict.Contains(key) || stringDict.Contains(key) ||
           intListDict.Contains(key) || floatListDict.Contains(key) || stringListDict.Contains(key);
  }
  friend bool operator==(const PlayerPrefsData&, const PlayerPrefsData&) = default;
};

// Names one of the six dictionaries (for removal and the prefs command).
enum class PrefsKind { Int, Float, String, IntList, FloatList, StringList };

}  // namespace game
