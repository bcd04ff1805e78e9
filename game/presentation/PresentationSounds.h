#pragma once
// What the soldier's presentation (and the explosions) ask of the client's sound: a clip of a
// kind played once at an object, with the volume, pitch and priority the
// presentation computed (the player's master volume is applied by the
// implementation). The client registers one per world
// (World::Set<PresentationSounds>); a headless world has none and stays silent.
#include <string>

#include "engine/core/MathTypes.h"

namespace engine {
class GameObject;
}

namespace game {

enum class SoundKind { Shot, Reload, Bolt, Knife, Footstep, Hit, Explosion, BigExplosion, Bounce };

struct SoundRequest {
  SoundKind kind = SoundKind::Shot;
  std::string gunId;  // the gun whose sounds are meant ("" for body sounds)
  float volume = 1;
  float pitch = 1;
  int priority = 128;
  // Footsteps: what the soldier stands on ("water", "ground", or "" in the air).
  std::string surface;
  // Bounces: the thrown object's own sound ("" for the usual one).
  std::string clip;
};

class PresentationSounds {
 public:
  virtual ~PresentationSounds() = default;
  virtual void Play(engine::GameObject& at, const SoundRequest& request) = 0;
  // A sound at a place with no object of its own (a bounce, an explosion).
  virtual void PlayAt(const engine::Vec3& at, const SoundRequest& request) {
    (void)at;
    (void)request;
  }
};

}  // namespace game
