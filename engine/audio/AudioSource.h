#pragma once
// A sound source on an object: a clip with volume, pitch and priority, played
// once or looped, positioned at its object when spatialBlend > 0. It plays
// through the world's AudioMixer (world.Get<AudioMixer>()); without one (a
// server, a test) playing does nothing.
#include "engine/audio/AudioMixer.h"
#include "engine/core/Component.h"

namespace engine::audio {

class AudioSource : public Component {
 public:
  ClipPtr clip;
  float volume = 1;
  float pitch = 1;
  int priority = 128;
  bool loop = false;
  bool playOnAwake = false;
  float spatialBlend = 0;
  float minDistance = 1, maxDistance = 500;

  void Play();
  void Stop();
  // Plays `other` over whatever this source plays, at volume * volumeScale.
  void PlayOneShot(ClipPtr other, float volumeScale = 1);
  bool isPlaying() const;

  void OnStart() override;
  void OnLateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  VoiceParams Params(float volumeScale = 1) const;
  AudioMixer* Mixer() const;

  AudioMixer::VoiceId voice_ = 0;
};

}  // namespace engine::audio
