/*
 * Plays mixed sound by filling SDL's own queue instead of answering an audio callback. The
 * constructor starts SDL's audio subsystem and opens the default device; each Pump compares the
 * queue with the latency target and mixes the shortfall. Without a device, Pump and the queue
 * calls do nothing, so the caller need not check first.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <vector>

#include "engine/core/Log.h"

namespace engine::audio {

SdlAudioDevice::SdlAudioDevice(int latencyFrames) : latency_(latencyFrames) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("audio: no sound: ") + SDL_GetError());
    return;
  }
  started_ = true;
  Open();
}

bool SdlAudioDevice::Open() {
  if (device_ || !started_) return device_ != 0;
  SDL_AudioSpec want{}, have{};
  want.freq = AudioMixer::kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  // The final 0 allows no format changes, so SDL converts for the hardware and the format asked
  // for holds.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    Log::Warning(std::string("audio: cannot open a device: ") + SDL_GetError());
    return false;
  }
  // SDL opens a device paused; nothing queued would play without this.
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioDevice::Close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
}

SdlAudioDevice::~SdlAudioDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlAudioDevice::queuedFrames() const {
  return device_ ? static_cast<int>(SDL_GetQueuedAudioSize(device_) / (2 * sizeof(float))) : 0;
}

void SdlAudioDevice::Clear() {
  if (device_) SDL_ClearQueuedAudio(device_);
}

int SdlAudioDevice::Pump(AudioMixer& mixer) {
  if (!device_) return 0;
  // With a target of 3072 and 2048 frames still queued, 1024 are mixed.
  const int frames = latency_ - queuedFrames();
  if (frames <= 0) return 0;
  std::vector<float> buffer(static_cast<size_t>(frames) * 2);
  mixer.Mix(buffer.data(), frames);
  if (SDL_QueueAudio(device_, buffer.data(), static_cast<Uint32>(buffer.size() * sizeof(float))) != 0)
    return 0;
  return frames;
}

}  // namespace engine::audio
