#pragma once
// The menu's music: the synthesised "menu_music" of content/audio/sounds.json,
// looped through the menu world's mixer and the sound card once the menu has
// started it, at the menu's music volume (0 when the player turned it off).
// The track is synthesised when it first starts, not at start-up.
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {
class World;
}
namespace engine::audio {
class AudioSource;
class SdlAudioDevice;
}  // namespace engine::audio

namespace tarnova {

class MenuMusic {
 public:
  static constexpr const char* kTrack = "menu_music";

  MenuMusic(engine::World& menuWorld, std::string contentDir, engine::audio::SdlAudioDevice* device);

  // Once a frame, before the world steps.
  void Update(bool started, float volume);
  bool playing() const;
  float volume() const;

  // One synthesised sound of content/audio/sounds.json (nullptr, logged, when
  // it is not there).
  static engine::audio::ClipPtr LoadSound(const std::string& contentDir, const std::string& name);

 private:

  engine::World& world_;
  std::string contentDir_;
  engine::audio::AudioSource* source_ = nullptr;
  bool loaded_ = false;
};

}  // namespace tarnova
