#pragma once
// The client's sound for the presentation: each request becomes a voice in
// the world's mixer. The clip is the gun's own sound when the bank has it,
// else its kind's ("shot_rifle", "reload", ...). The request's volume already
// holds the distance fall-off; the voice is panned toward its object without
// a second fall-off. The player's master volume is the mixer's.
#include <string>
#include <unordered_set>

#include "game/presentation/PresentationSounds.h"

namespace engine::audio {
class AudioMixer;
class SoundBank;
}  // namespace engine::audio

namespace game {
class GunCatalog;
struct GunDefinition;
}  // namespace game

namespace client {

class ClientSounds : public game::PresentationSounds {
 public:
  // A suppressed shot comes with its pitch raised above this.
  static constexpr float kSuppressedPitch = 2;

  ClientSounds(const engine::audio::SoundBank& bank, engine::audio::AudioMixer& mixer, const game::GunCatalog* guns);

  void Play(engine::GameObject& at, const game::SoundRequest& request) override;
  void PlayAt(const engine::Vec3& at, const game::SoundRequest& request) override;

  // The clip a request plays and its pitch ("" when there is none).
  std::string ClipFor(const game::SoundRequest& request, float* pitch) const;
  int played() const { return played_; }

 private:
  bool Has(const std::string& name) const { return !name.empty() && names_.count(name) > 0; }

  const engine::audio::SoundBank& bank_;
  engine::audio::AudioMixer& mixer_;
  const game::GunCatalog* guns_;
  std::unordered_set<std::string> names_;
  int played_ = 0;
};

}  // namespace client
