#pragma once
// The client's sound for the presentation: each request becomes a voice in
// the world's mixer. The clip is the gun's own sound when the bank has it,
// else its kind's ("shot_rifle", "reload", ...). The request's volume already
// holds the distance fall-off; the voice is panned toward its object without
// a second fall-off. The player's master volume is the mixer's.
//
// Vehicles: every running (occupied) tank and plane of the world has an
// engine loop at its position, whose pitch and volume rise with the load
// (a tank's drive input, the plane's speed) and fall with distance; a new
// shot of a vehicle's gun plays its gun's sound.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Handle.h"
#include "game/presentation/PresentationSounds.h"

namespace engine::audio {
class AudioMixer;
class SoundBank;
}  // namespace engine::audio

namespace engine {
class World;
}

namespace game {
class GunCatalog;
struct GunDefinition;
class TankController;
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

  // Once a frame after the world stepped: engine loops and vehicle shots.
  void UpdateVehicles(engine::World& world);
  // The engine loop of a vehicle as it sounds now (volume 0: silent or
  // out of earshot), for a listener at `listener`.
  struct EngineSound {
    float volume = 0;
    float pitch = 1;
  };
  static EngineSound EngineFor(const game::TankController& vehicle, const engine::Vec3& listener);
  int engineLoops() const { return loops_; }
  int vehicleShotsPlayed() const { return vehicleShots_; }

 private:
  bool Has(const std::string& name) const { return !name.empty() && names_.count(name) > 0; }

  const engine::audio::SoundBank& bank_;
  engine::audio::AudioMixer& mixer_;
  const game::GunCatalog* guns_;
  std::unordered_set<std::string> names_;
  int played_ = 0;
  struct VehicleVoice {
    engine::Handle<game::TankController> vehicle;
    std::uint32_t engine = 0;  // the loop's voice, 0 while silent
    std::int32_t shotsSeen = 0;
  };
  std::unordered_map<std::uint32_t, VehicleVoice> vehicles_;  // by network id
  // The world is searched for vehicles every this many frames, not every frame.
  static constexpr int kScanEvery = 30;
  int scanCountdown_ = 0;
  int loops_ = 0, vehicleShots_ = 0;
};

}  // namespace client
