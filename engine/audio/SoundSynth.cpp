/*
 * Renders JSON sound descriptions into sample buffers. Render checks the whole description first,
 * with ParseLayer filling a Layer for each entry, and only then allocates the buffer and lets
 * RenderInstance add each note or repeat into it. The sum is then saturated if asked and scaled to
 * its peak. One random generator runs through the layers in order, so editing a noise layer can
 * change the noise of those after it.
 */
#include "engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine::audio {
namespace {

using nlohmann::json;
constexpr float kTwoPi = 6.28318530718f;
constexpr float kMaxSeconds = 120;  // a description cannot ask for unbounded memory
constexpr int kMaxInstances = 4096;

enum class Source { Noise, Sine, Square, Saw, Triangle };

struct Layer {
  Source source = Source::Sine;
  float start = 0, length = 0;
  float freq = 440, freqEnd = 0;
  float attack = 0.002f, hold = 0, decay = 0, release = 0.005f;
  float lowpass = 0, lowpassEnd = 0, highpass = 0;
  float gain = 1;
  float tremolo = 0, tremoloDepth = 0;
  int repeat = 1;
  float interval = 0;
  float repeatGainStep = 1;  // each repeat's gain relative to the one before
  struct Note {
    float t, freq, len;
  };
  std::vector<Note> notes;
};

// A xorshift generator: the state must not be 0, which would stay 0 and give -1 for ever.
struct Rng {
  std::uint64_t s;
  float Next() {  // uniform in [-1, 1)
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<float>((s >> 40) & 0xffffff) / 8388608.f - 1.f;
  }
};

// A missing key is no fault: it returns true and leaves `out` at the caller's default.
bool ReadFloat(const json& j, const char* key, float& out, std::string* error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number() || !std::isfinite(it->get<double>())) {
    *error = std::string("'") + key + "' must be a number";
    return false;
  }
  out = it->get<float>();
  return true;
}

bool ParseLayer(const json& j, float duration, Layer& l, std::string* error) {
  if (!j.is_object()) {
    *error = "a layer must be an object";
    return false;
  }
  const std::string src = j.value("source", "sine");
  if (src == "noise") l.source = Source::Noise;
  else if (src == "sine") l.source = Source::Sine;
  else if (src == "square") l.source = Source::Square;
  else if (src == "saw") l.source = Source::Saw;
  else if (src == "triangle") l.source = Source::Triangle;
  else {
    *error = "unknown source '" + src + "'";
    return false;
  }
  // The default length is the whole sound, even with a later start; RenderInstance cuts what runs
  // past the end.
  l.length = duration;
  for (auto [key, field] : {std::pair{"start", &l.start}, {"length", &l.length}, {"freq", &l.freq},
                            {"freqEnd", &l.freqEnd}, {"attack", &l.attack}, {"hold", &l.hold},
                            {"decay", &l.decay}, {"release", &l.release}, {"lowpass", &l.lowpass},
                            {"lowpassEnd", &l.lowpassEnd}, {"highpass", &l.highpass}, {"gain", &l.gain},
                            {"tremolo", &l.tremolo}, {"tremoloDepth", &l.tremoloDepth},
                            {"interval", &l.interval}, {"repeatGain", &l.repeatGainStep}})
    if (!ReadFloat(j, key, *field, error)) return false;
  if (auto r = j.find("repeat"); r != j.end()) {
    if (!r->is_number_integer()) {
      *error = "'repeat' must be an integer";
      return false;
    }
    l.repeat = std::clamp(r->get<int>(), 1, kMaxInstances);
  }
  if (auto n = j.find("notes"); n != j.end()) {
    if (!n->is_array() || n->size() > kMaxInstances) {
      *error = "'notes' must be a list of [time, note, length]";
      return false;
    }
    for (const json& note : *n) {
      if (!note.is_array() || note.size() != 3 || !note[0].is_number() || !note[2].is_number()) {
        *error = "a note is [time, note, length]";
        return false;
      }
      // A note may be a name or a frequency in Hz: "A3" and 220 mean the same.
      const float f = note[1].is_string() ? SoundSynth::NoteFrequency(note[1].get<std::string>())
                                          : (note[1].is_number() ? note[1].get<float>() : 0.f);
      if (f <= 0) {
        *error = "unreadable note " + note[1].dump();
        return false;
      }
      l.notes.push_back({note[0].get<float>(), f, note[2].get<float>()});
    }
  }
  return true;
}

float Oscillator(Source s, float phase) {  // phase in [0, 1)
  switch (s) {
    case Source::Sine: return std::sin(kTwoPi * phase);
    case Source::Square: return phase < 0.5f ? 1.f : -1.f;
    case Source::Saw: return 2.f * phase - 1.f;
    case Source::Triangle: return 4.f * std::abs(phase - 0.5f) - 1.f;
    case Source::Noise: return 0;
  }
  return 0;
}

// Moves by equal ratios, as pitch is heard: from 100 to 400 it is at 200 halfway. An end of 0
// means no sweep, and the check also keeps a zero or negative ratio out of pow.
float Sweep(float from, float to, float u) {
  if (to <= 0 || from <= 0) return from;
  return from * std::pow(to / from, u);
}

// Adds one sounding of a layer at `startSec`, pitched `freq`, lasting `len`.
void RenderInstance(const Layer& l, float startSec, float freq, float len, float gain, Rng& rng,
                    std::vector<float>& out) {
  const int sr = AudioClip::kSampleRate;
  const auto first = static_cast<long>(startSec * sr);
  const auto count = static_cast<long>(len * sr);
  // A negative first sample drops the whole instance instead of trimming it.
  if (first < 0 || count <= 0) return;
  float phase = 0, lp = 0, lp2 = 0, hpLow = 0;
  // Scales the end pitch with the note so the glide keeps its interval: a layer from 440 to 220
  // played at 880 ends at 440.
  const float freqEnd = l.freqEnd > 0 ? l.freqEnd * (freq / std::max(l.freq, 1e-3f)) : 0;
  for (long i = 0; i < count; ++i) {
    const long at = first + i;
    if (at >= static_cast<long>(out.size())) break;
    const float t = static_cast<float>(i) / sr;
    const float u = t / len;
    float x;
    if (l.source == Source::Noise) {
      x = rng.Next();
    } else {
      x = Oscillator(l.source, phase);
      // Adding up the phase, rather than computing it from t, keeps the wave continuous while the
      // pitch sweeps; the wrap below holds it in [0, 1).
      phase += Sweep(freq, freqEnd, u) / sr;
      phase -= std::floor(phase);
    }
    if (l.lowpass > 0) {
      const float fc = Sweep(l.lowpass, l.lowpassEnd, u);
      // Two poles (12 dB per octave), so a low cutoff really darkens noise.
      const float a = 1.f - std::exp(-kTwoPi * fc / sr);
      lp += a * (x - lp);
      lp2 += a * (lp - lp2);
      x = lp2;
    }
    if (l.highpass > 0) {
      // A high-pass made by subtracting what a one-pole low-pass lets through.
      hpLow += (1.f - std::exp(-kTwoPi * l.highpass / sr)) * (x - hpLow);
      x -= hpLow;
    }
    // The envelope rises linearly, holds, then falls exponentially: with decay 0.08 the level is
    // at about 37% after 0.08 s of falling. A decay of 0 stays at full level until the release.
    float env = l.attack > 0 ? std::min(1.f, t / l.attack) : 1.f;
    const float fallStart = l.attack + l.hold;
    if (l.decay > 0 && t > fallStart) env *= std::exp(-(t - fallStart) / l.decay);
    // Multiplied on top of the decay, so the end fades out from whatever level is left.
    if (l.release > 0 && len - t < l.release) env *= std::max(0.f, (len - t) / l.release);
    if (l.tremolo > 0) env *= 1.f - l.tremoloDepth * (0.5f + 0.5f * std::sin(kTwoPi * l.tremolo * t));
    out[static_cast<size_t>(at)] += x * env * gain;
  }
}

}  // namespace

float SoundSynth::NoteFrequency(const std::string& note) {
  if (note.size() < 2) return 0;
  static const int kOffsets[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
  if (letter < 'A' || letter > 'G') return 0;
  int semitone = kOffsets[letter - 'A'];
  size_t i = 1;
  // An accidental can cross the octave: Cb4 gives 59, the same as B3.
  if (note[i] == '#') ++semitone, ++i;
  else if (note[i] == 'b') --semitone, ++i;
  if (i >= note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) return 0;
  const int octave = note[i] - '0';
  if (i + 1 != note.size()) return 0;
  // A4 is 5 * 12 + 9 = 69, the reference at 440 Hz; twelve semitones double the frequency.
  const int midi = (octave + 1) * 12 + semitone;
  return 440.f * std::pow(2.f, static_cast<float>(midi - 69) / 12.f);
}

AudioClip SoundSynth::Render(const std::string& name, const json& d, std::uint64_t seed,
                             std::string* error) {
  std::string scratch;
  // ParseLayer and ReadFloat write through `error` unchecked, so a null one is replaced.
  if (!error) error = &scratch;
  AudioClip clip;
  clip.name = name;
  if (!d.is_object()) {
    *error = name + ": a sound must be an object";
    return clip;
  }
  float duration = 0.5f, gain = 0.9f, drive = 0;
  if (!ReadFloat(d, "duration", duration, error) || !ReadFloat(d, "gain", gain, error) ||
      !ReadFloat(d, "drive", drive, error)) {
    *error = name + ": " + *error;
    return clip;
  }
  if (duration <= 0 || duration > kMaxSeconds) {
    *error = name + ": duration must be in (0, 120] seconds";
    return clip;
  }
  std::vector<Layer> layers;
  for (const json& jl : d.value("layers", json::array())) {
    Layer l;
    if (!ParseLayer(jl, duration, l, error)) {
      *error = name + ": " + *error;
      return clip;
    }
    layers.push_back(std::move(l));
  }
  std::vector<float> out(static_cast<size_t>(duration * AudioClip::kSampleRate), 0.f);
  // The added constant gives a nonzero state for a seed of 0.
  Rng rng{seed * 0x9E3779B97F4A7C15ull + 0x1234567ull};
  for (const Layer& l : layers) {
    // Notes replace the layer's own freq, length and repeats; their times count from the layer's
    // start.
    if (!l.notes.empty()) {
      for (const auto& n : l.notes) RenderInstance(l, l.start + n.t, n.freq, n.len, l.gain, rng, out);
      continue;
    }
    float g = l.gain;
    // With gain 1, repeat 3, interval 0.1 and repeatGain 0.5 the layer sounds at 0, 0.1 and 0.2 s
    // past its start with gains 1, 0.5 and 0.25.
    for (int r = 0; r < l.repeat; ++r, g *= l.repeatGainStep)
      RenderInstance(l, l.start + static_cast<float>(r) * l.interval, l.freq, l.length, g, rng, out);
  }
  // Saturation comes before normalising, so drive alters the shape and not the final peak.
  if (drive > 0)
    for (float& s : out) s = std::tanh(s * drive);
  // The loudest sample ends at `gain`, so without drive the layers' gains matter just relative to
  // each other. A silent sum is left alone, as its peak of 0 cannot be divided by.
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::abs(s));
  if (peak > 0)
    for (float& s : out) s *= gain / peak;
  clip.samples = std::move(out);
  return clip;
}

}  // namespace engine::audio
