/*
 * Keeps a bounded list of voices and sums them into stereo. Play adds a voice and returns its id,
 * through which Update and Stop reach it later; Mix resamples each voice by its pitch, applies the
 * volume, distance and pan from Gains, and removes voices that have ended. Position and gain are
 * read once per Mix call, so changes are heard from the next block on.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine::audio {

AudioMixer::VoiceId AudioMixer::Play(ClipPtr clip, const VoiceParams& params) {
  if (!clip || clip->samples.empty()) return 0;
  if (static_cast<int>(voices_.size()) >= maxVoices_) {
    // Steal the least important voice, unless the new one matters even less.
    auto victim = std::max_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
      if (a.params.priority != b.params.priority) return a.params.priority < b.params.priority;
      // The older voice counts as the greater, so among equal priorities the oldest is picked.
      return a.order > b.order;
    });
    // An equal priority still steals: with all voices at 128, a new 128 replaces the oldest, while
    // a new 200 is refused with 0.
    if (victim == voices_.end() || victim->params.priority < params.priority) return 0;
    voices_.erase(victim);
  }
  const VoiceId id = nextId_++;
  voices_.push_back({id, std::move(clip), params, 0, nextOrder_++});
  return id;
}

void AudioMixer::Stop(VoiceId id) {
  std::erase_if(voices_, [id](const Voice& v) { return v.id == id; });
}

bool AudioMixer::IsPlaying(VoiceId id) const {
  return std::any_of(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
}

void AudioMixer::Update(VoiceId id, const VoiceParams& params) {
  for (Voice& v : voices_)
    if (v.id == id) v.params = params;
}

void AudioMixer::SetListener(const Vec3& position, const Quat& rotation) {
  listenerPos_ = position;
  listenerRot_ = rotation;
}

void AudioMixer::Gains(const VoiceParams& p, float& left, float& right) const {
  float gain = std::max(0.f, p.volume) * master_;
  float pan = 0;  // -1 left, +1 right
  if (p.spatialBlend > 0) {
    const Vec3 d = p.position - listenerPos_;
    const float dist = std::sqrt(glm::dot(d, d));
    // Inverse-distance roll-off, silent beyond the maximum distance.
    float att = dist <= p.minDistance ? 1.f : p.minDistance / dist;
    if (dist > p.maxDistance) att = 0;
    if (dist > 1e-4f) pan = glm::dot(d / dist, listenerRot_ * Vec3{1, 0, 0}) * p.spatialBlend;
    // Blends between flat and full roll-off: minimum distance 1 and distance 5 give 0.2, which at
    // a spatial blend of 0.5 becomes 0.6.
    gain *= 1.f + (att - 1.f) * p.spatialBlend;
  }
  // Constant-power pan.
  const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
  // The factor is the square root of 2, so a centred sound keeps a gain of 1 in both channels; a
  // hard-panned one reaches about 1.41 on its side.
  left = gain * std::cos(angle) * 1.41421356f;
  right = gain * std::sin(angle) * 1.41421356f;
}

void AudioMixer::Mix(float* out, int frames) {
  std::fill(out, out + 2 * static_cast<size_t>(std::max(frames, 0)), 0.f);
  for (Voice& v : voices_) {
    float gl, gr;
    Gains(v.params, gl, gr);
    const std::vector<float>& s = v.clip->samples;
    const double n = static_cast<double>(s.size());
    // The lower bound keeps the cursor moving, so a voice with zero or negative pitch still ends.
    const double step = std::clamp(static_cast<double>(v.params.pitch), 0.01, 8.0);
    for (int f = 0; f < frames; ++f) {
      if (v.cursor >= n) {
        if (!v.params.loop) break;
        // Keeps the fraction past the end, so 100.5 in a 100 sample clip resumes at 0.5.
        v.cursor = std::fmod(v.cursor, n);
      }
      const auto i = static_cast<size_t>(v.cursor);
      const float frac = static_cast<float>(v.cursor - static_cast<double>(i));
      const float a = s[i];
      // The last sample blends towards the first when looping, otherwise towards silence.
      const float b = i + 1 < s.size() ? s[i + 1] : (v.params.loop ? s[0] : 0.f);
      const float x = a + (b - a) * frac;
      out[2 * f] += x * gl;
      out[2 * f + 1] += x * gr;
      v.cursor += step;
    }
  }
  std::erase_if(voices_, [](const Voice& v) {
    return !v.params.loop && v.cursor >= static_cast<double>(v.clip->samples.size());
  });
  // Clamped after the whole sum, since several voices together can exceed the range.
  for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i], -1.f, 1.f);
}

}  // namespace engine::audio
