#pragma once
// Mixes the playing voices into interleaved stereo float frames. Pure
// computation: the device (SdlAudioDevice) pulls from it on the main thread,
// tests call Mix directly. When more voices play than `maxVoices`, the least
// important (highest priority number, then the oldest) is stopped.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/MathTypes.h"

namespace engine::audio {

struct VoiceParams {
  float volume = 1;
  float pitch = 1;  // playback speed; 2 is an octave up
  bool loop = false;
  int priority = 128;  // 0 most important, 256 least
  float spatialBlend = 0;  // 0 flat, 1 fully positioned
  Vec3 position{0, 0, 0};
  float minDistance = 1, maxDistance = 500;
};

class AudioMixer {
 public:
  using VoiceId = std::uint32_t;
  static constexpr int kOutputRate = AudioClip::kSampleRate;

  explicit AudioMixer(int maxVoices = 32) : maxVoices_(maxVoices) {}

  // 0 when the clip is null or empty.
  VoiceId Play(ClipPtr clip, const VoiceParams& params);
  void Stop(VoiceId id);
  void StopAll() { voices_.clear(); }
  bool IsPlaying(VoiceId id) const;
  // Changes a playing voice (volume, pitch, position...); ignored once it ended.
  void Update(VoiceId id, const VoiceParams& params);
  int voiceCount() const { return static_cast<int>(voices_.size()); }

  void SetListener(const Vec3& position, const Quat& rotation);
  void SetMasterVolume(float v) { master_ = v; }
  float masterVolume() const { return master_; }

  // Writes `frames` stereo frames (2 floats each) and advances every voice.
  void Mix(float* out, int frames);

 private:
  struct Voice {
    VoiceId id;
    ClipPtr clip;
    VoiceParams params;
    double cursor = 0;  // in clip samples
    std::uint64_t order;
  };
  void Gains(const VoiceParams& p, float& left, float& right) const;

  int maxVoices_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
  std::uint64_t nextOrder_ = 0;
  float master_ = 1;
  Vec3 listenerPos_{0, 0, 0};
  Quat listenerRot_{1, 0, 0, 0};
};

}  // namespace engine::audio
