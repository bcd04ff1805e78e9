#pragma once
// The sound card through SDL2 in queue mode: once a frame, Pump() mixes just
// enough to keep about `latencyFrames` queued, on the main thread, so the
// mixer needs no lock. Works with SDL_AUDIODRIVER=dummy or disk.
#include "engine/audio/AudioMixer.h"

namespace engine::audio {

class SdlAudioDevice {
 public:
  explicit SdlAudioDevice(int latencyFrames = 3072);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  bool open() const { return device_ != 0; }
  // Tops the queue up from the mixer; returns the frames mixed.
  int Pump(AudioMixer& mixer);
  // Frames waiting to be played.
  int queuedFrames() const;
  // Drops what is queued (a scene change silences at once).
  void Clear();
  // Lets the sound card go (another window plays meanwhile) and takes it again.
  void Close();
  bool Open();

 private:
  unsigned device_ = 0;
  int latency_;
  bool started_ = false;
};

}  // namespace engine::audio
