/*
 * Plays a clip from its object's place through the world's mixer, tracking one main voice by id,
 * where 0 means none. Late updates resend the current settings and position to it, and disabling
 * or destroying the component stops it.
 */
#include "engine/audio/AudioSource.h"

#include "engine/core/World.h"

namespace engine::audio {

AudioMixer* AudioSource::Mixer() const { return world().Get<AudioMixer>(); }

VoiceParams AudioSource::Params(float volumeScale) const {
  VoiceParams p;
  p.volume = volume * volumeScale;
  p.pitch = pitch;
  p.loop = loop;
  p.priority = priority;
  p.spatialBlend = spatialBlend;
  p.position = transform().position();
  p.minDistance = minDistance;
  p.maxDistance = maxDistance;
  return p;
}

void AudioSource::Play() {
  AudioMixer* m = Mixer();
  if (!m) return;
  // Restarting replaces the main voice instead of layering a second one.
  if (voice_) m->Stop(voice_);
  voice_ = m->Play(clip, Params());
}

void AudioSource::Stop() {
  if (AudioMixer* m = Mixer(); m && voice_) m->Stop(voice_);
  voice_ = 0;
}

void AudioSource::PlayOneShot(ClipPtr other, float volumeScale) {
  AudioMixer* m = Mixer();
  if (!m) return;
  VoiceParams p = Params(volumeScale);
  p.loop = false;
  // The id is dropped, so Stop does not reach this voice and its position stays where it started.
  m->Play(std::move(other), p);
}

bool AudioSource::isPlaying() const {
  AudioMixer* m = Mixer();
  return m && voice_ && m->IsPlaying(voice_);
}

void AudioSource::OnStart() {
  if (playOnAwake) Play();
}

void AudioSource::OnLateUpdate() {
  if (!voice_) return;
  if (AudioMixer* m = Mixer()) m->Update(voice_, Params());
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine::audio
