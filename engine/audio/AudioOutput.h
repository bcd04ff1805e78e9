#pragma once
// Plays a world's mixer on the sound card: at the end of every frame it tops
// up the device's queue. Installed with world.Emplace<AudioOutput>(mixer, device)
// after world.Emplace<AudioMixer>(); the device outlives worlds (one per process).
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/WorldSystem.h"

namespace engine::audio {

class AudioOutput : public WorldSystem {
 public:
  AudioOutput(AudioMixer& mixer, SdlAudioDevice& device) : mixer_(mixer), device_(device) {}
  void OnFrameEnd(World&) override { device_.Pump(mixer_); }

 private:
  AudioMixer& mixer_;
  SdlAudioDevice& device_;
};

}  // namespace engine::audio
