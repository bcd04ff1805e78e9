/*
 * Turns a JSON document of sound descriptions into shared clips, rendered up front so that Get is
 * just a lookup. LoadFile parses and hands over to Load, which renders each entry with a seed
 * hashed from its name.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/audio/SoundSynth.h"
#include "engine/core/Log.h"

namespace engine::audio {
namespace {

// Depends on nothing but the name's bytes, so a sound's noise stays the same in each run and
// wherever it stands in the document.
std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

}  // namespace

bool SoundBank::LoadFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    Log::Error("sounds: cannot read " + path);
    return false;
  }
  const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error("sounds: " + path + " is not valid JSON");
    return false;
  }
  // True means that the JSON parsed: a document without sounds, or with malformed ones, still
  // gives true.
  Load(doc);
  return true;
}

void SoundBank::Load(const nlohmann::json& doc) {
  if (!doc.is_object() || !doc.contains("sounds") || !doc["sounds"].is_object()) {
    Log::Error("sounds: the document has no \"sounds\" object");
    return;
  }
  for (auto& [name, description] : doc["sounds"].items()) {
    std::string error;
    AudioClip clip = SoundSynth::Render(name, description, Fnv1a(name), &error);
    if (!error.empty()) {
      Log::Error("sounds: " + error);
      continue;
    }
    // Loading a name again replaces its clip.
    clips_[name] = std::make_shared<const AudioClip>(std::move(clip));
  }
}

ClipPtr SoundBank::Get(std::string_view name) const {
  if (auto it = clips_.find(std::string(name)); it != clips_.end()) return it->second;
  if (!warned_[std::string(name)]) {
    warned_[std::string(name)] = true;
    Log::Warning("sounds: no sound named '" + std::string(name) + "'");
  }
  return nullptr;
}

std::vector<std::string> SoundBank::Names() const {
  std::vector<std::string> out;
  for (auto& [n, c] : clips_) out.push_back(n);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace engine::audio
