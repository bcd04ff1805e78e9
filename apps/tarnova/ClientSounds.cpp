#include "apps/tarnova/ClientSounds.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/weapons/GunCatalog.h"
#include "game/weapons/GunDefinition.h"

namespace client {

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
  engine::audio::VoiceParams p;
  p.volume = request.volume;
  p.pitch = pitch;
  p.priority = request.priority;
  p.position = at;
  // Panned toward the object; the distances are far enough that the mixer
  // adds no fall-off of its own.
  p.spatialBlend = 0.6f;
  p.minDistance = 1e5f;
  p.maxDistance = 1e6f;
  if (mixer_.Play(bank_.Get(name), p)) ++played_;
}

}  // namespace client
