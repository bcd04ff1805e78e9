/*
 * Passes this object's position and rotation to the world's mixer, if present, on each late
 * update.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioMixer.h"
#include "engine/core/World.h"

namespace engine::audio {

void AudioListener::OnLateUpdate() {
  if (AudioMixer* m = world().Get<AudioMixer>()) m->SetListener(transform().position(), transform().rotation());
}

}  // namespace engine::audio
