#include "apps/tarnova/ClientSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/GunCatalog.h"
#include "game/weapons/GunDefinition.h"

namespace client {

namespace {

// How far a vehicle is heard, metres: its engine and its gun.
constexpr float kTankEarshot = 120;
constexpr float kPlaneEarshot = 300;
constexpr float kTankGunEarshot = 400;
constexpr float kPlaneGunEarshot = 250;
// The engine's volume idling and at full load, before the distance.
constexpr float kIdleVolume = 0.25f;
constexpr float kFullVolume = 0.6f;

// 1 at the listener, fading to 0 at `range` (faster near the end).
float Nearness(const engine::Vec3& at, const engine::Vec3& listener, float range) {
  const float f = std::clamp(1 - glm::length(at - listener) / range, 0.0f, 1.0f);
  return f * f;
}

engine::audio::VoiceParams Positioned(const engine::Vec3& at) {
  engine::audio::VoiceParams p;
  p.position = at;
  // Panned toward the sound; the volume already holds the distance, and the
  // mixer's distances are far enough that it adds no fall-off of its own.
  p.spatialBlend = 0.6f;
  p.minDistance = 1e5f;
  p.maxDistance = 1e6f;
  return p;
}

// The ears of the world: its active listener, else the origin.
engine::Vec3 ListenerOf(const engine::World& world) {
  const auto* ears = world.FindComponent<engine::audio::AudioListener>();
  return ears ? ears->transform().position() : engine::Vec3(0);
}

}  // namespace

ClientSounds::ClientSounds(const engine::audio::SoundBank& bank, engine::audio::AudioMixer& mixer,
                           const game::GunCatalog* guns)
    : bank_(bank), mixer_(mixer), guns_(guns) {
  for (const std::string& n : bank.Names()) names_.insert(n);
}

std::string ClientSounds::ClipFor(const game::SoundRequest& r, float* pitch) const {
  using game::SoundKind;
  *pitch = r.pitch;
  const game::GunDefinition* gun = guns_ && !r.gunId.empty() ? guns_->Find(r.gunId) : nullptr;
  std::string name;
  switch (r.kind) {
    case SoundKind::Shot:
      if (r.pitch > kSuppressedPitch && Has("shot_suppressed")) {
        // The presentation raises a suppressed shot's pitch; the suppressed clip is that sound.
        *pitch = r.pitch / 2.5f;
        return "shot_suppressed";
      }
      if (gun && Has(gun->gunSound)) return gun->gunSound;
      name = gun ? "shot_" + gun->animationSet : "shot_rifle";
      return Has(name) ? name : "shot_rifle";
    case SoundKind::Reload: return gun && Has(gun->reloadSound) ? gun->reloadSound : "reload";
    case SoundKind::Bolt: return gun && Has(gun->reloadBoltSound) ? gun->reloadBoltSound : "bolt";
    case SoundKind::Knife: return "knife";
    case SoundKind::Footstep:
      if (r.surface.empty()) return "";  // in the air
      if (r.surface == "water") *pitch *= 0.7f;
      return "footstep";
    case SoundKind::Hit: return "hitmarker";
    case SoundKind::Explosion: return "explosion";
    case SoundKind::BigExplosion: return "explosion_big";
    case SoundKind::Bounce: return r.clip.empty() || !Has(r.clip) ? "bounce" : r.clip;
  }
  return "";
}

void ClientSounds::Play(engine::GameObject& at, const game::SoundRequest& request) {
  PlayAt(at.transform().position(), request);
}

void ClientSounds::PlayAt(const engine::Vec3& at, const game::SoundRequest& request) {
  float pitch = 1;
  const std::string name = ClipFor(request, &pitch);
  if (!Has(name) || request.volume <= 0) return;
  engine::audio::VoiceParams p = Positioned(at);
  p.volume = request.volume;
  p.pitch = pitch;
  p.priority = request.priority;
  if (mixer_.Play(bank_.Get(name), p)) ++played_;
}

}  // namespace client

namespace client {

ClientSounds::EngineSound ClientSounds::EngineFor(const game::TankController& vehicle, const engine::Vec3& listener) {
  EngineSound e;
  if (!vehicle.IsOccupied() || vehicle.tankDead) return e;
  // The load: a tank's drive input either way, the plane's share of its top speed.
  const float load = std::clamp(std::abs(vehicle.verticalMove), 0.0f, 1.0f);
  // The content's mapping runs from `min` to `max`: idle at newMin, full load at newMax.
  const game::AudioParams& a = vehicle.audioParams;
  e.pitch = a.Pitch(a.min + load * (a.max - a.min));
  const float range = vehicle.IsPlane() ? kPlaneEarshot : kTankEarshot;
  e.volume = (kIdleVolume + (kFullVolume - kIdleVolume) * load) * Nearness(vehicle.transform().position(), listener, range);
  return e;
}

void ClientSounds::UpdateVehicles(engine::World& world) {
  const engine::Vec3 listener = ListenerOf(world);
  const game::MultiplayerPlayer* me = game::MultiplayerPlayer::playerInstance(world);
  if (--scanCountdown_ <= 0) {
    scanCountdown_ = kScanEvery;
    for (game::TankController* t : world.FindComponents<game::TankController>()) {
      auto [found, added] = vehicles_.try_emplace(t->netId());
      if (!added) continue;
      found->second.vehicle = t;
      found->second.shotsSeen = t->shotsSeen;  // shots before it was heard stay unheard
    }
  }
  loops_ = 0;
  for (auto it = vehicles_.begin(); it != vehicles_.end();) {
    VehicleVoice& v = it->second;
    game::TankController* t = v.vehicle.get();
    // Vehicles gone from the world take their loops with them.
    if (!t) {
      if (v.engine) mixer_.Stop(v.engine);
      it = vehicles_.erase(it);
      continue;
    }
    ++it;
    const bool plane = t->IsPlane();
    if (t->shotsSeen != v.shotsSeen) {
      v.shotsSeen = t->shotsSeen;
      const engine::GameObject* muzzle = t->tankSetUp.bulletSpawn.get();
      const engine::Vec3 at = muzzle ? muzzle->transform().position() : t->transform().position();
      const bool mine = me && t->occupant.object() == &me->gameObject();
      const float near = mine ? 1 : Nearness(at, listener, plane ? kPlaneGunEarshot : kTankGunEarshot);
      const std::string clip = plane ? "shot_plane" : "shot_tank";
      if (near > 0 && Has(clip)) {
        engine::audio::VoiceParams p = Positioned(at);
        p.volume = near;
        p.priority = mine ? 5 : 40;
        if (mixer_.Play(bank_.Get(clip), p)) ++vehicleShots_;
      }
    }
    const EngineSound e = EngineFor(*t, listener);
    const std::string loop = plane ? "engine_plane" : "engine_tank";
    if (e.volume <= 0 || !Has(loop)) {
      if (v.engine) mixer_.Stop(v.engine);
      v.engine = 0;
      continue;
    }
    engine::audio::VoiceParams p = Positioned(t->transform().position());
    p.loop = true;
    p.volume = e.volume;
    p.pitch = e.pitch;
    p.priority = 20;
    if (v.engine && mixer_.IsPlaying(v.engine)) {
      mixer_.Update(v.engine, p);
    } else {
      v.engine = mixer_.Play(bank_.Get(loop), p);
    }
    if (v.engine) ++loops_;
  }
}

}  // namespace client
