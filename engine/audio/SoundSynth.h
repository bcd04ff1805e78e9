#pragma once
// Builds a clip from a description, so the game's sounds are data rather than
// recordings. A sound is a sum of layers, each a source (noise or an
// oscillator) shaped by an envelope and filters:
//   {"duration": 0.6, "gain": 0.9, "drive": 1.5, "layers": [
//     {"source": "noise"|"sine"|"square"|"saw"|"triangle",
//      "start": 0, "length": 0.3,             seconds within the sound
//      "freq": 110, "freqEnd": 40,            oscillator pitch, swept exponentially
//      "attack": 0.002, "decay": 0.08,        rise time; exponential fall time constant
//      "hold": 0.0,                           full level before the fall
//      "release": 0.01,                       fade at the layer's end
//      "lowpass": 4000, "lowpassEnd": 800,    one-pole filters, cutoff swept
//      "highpass": 200, "gain": 0.8,
//      "tremolo": 30, "tremoloDepth": 0.5,    amplitude wobble (Hz, 0..1)
//      "repeat": 4, "interval": 0.12,         the layer again every interval
//      "notes": [[t, "A3", len], ...]}]}       a melody: the layer plays at each note's pitch
// "drive" saturates the sum (tanh) for a harder sound; the result is
// normalised to peak `gain`. Randomness comes from a seed, so a description
// always gives the same clip.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/audio/AudioClip.h"

namespace engine::audio {

class SoundSynth {
 public:
  // A silent clip of the given duration is returned for an empty description;
  // `error` is set and an empty clip returned when a field is malformed.
  static AudioClip Render(const std::string& name, const nlohmann::json& description,
                          std::uint64_t seed, std::string* error);

  // "A4" -> 440, "C#3", "Eb2"; 0 when unreadable.
  static float NoteFrequency(const std::string& note);
};

}  // namespace engine::audio
