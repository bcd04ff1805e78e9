#pragma once
// The game's sounds by name, synthesised once from a content file
// ({"sounds": {"shot_rifle": {...}, ...}}, see SoundSynth for a description).
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

class SoundBank {
 public:
  // Renders every sound. A malformed sound is logged and left out; the others load.
  // Returns false when the file cannot be read or is not JSON.
  bool LoadFile(const std::string& path);
  void Load(const nlohmann::json& document);

  // nullptr (and one warning per name) when there is no such sound.
  ClipPtr Get(std::string_view name) const;
  std::vector<std::string> Names() const;
  int size() const { return static_cast<int>(clips_.size()); }

 private:
  std::unordered_map<std::string, ClipPtr> clips_;
  mutable std::unordered_map<std::string, bool> warned_;
};

}  // namespace engine::audio
