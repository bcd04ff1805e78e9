#pragma once
// A simple particle effect (impact dust, sparks, explosion fire and smoke):
// a burst at start and an optional stream, particles moving under gravity
// and drag, fading and resizing over their life. With destroyWhenDone the
// effect removes its object once it has finished and its last particle died.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Random.h"
#include "engine/render/Texture.h"

namespace engine::render {

struct ParticleSettings {
  int burst = 20;             // particles emitted at start
  float rate = 0;             // particles per second while playing
  float duration = 0.2f;      // seconds of emission
  Vec2 lifetime{0.4f, 0.9f};  // seconds, min and max
  Vec2 speed{1, 4};           // metres per second, min and max
  float spread = 180;         // half-angle in degrees around the object's up axis (180: all around)
  Vec3 gravity{0, -9.81f, 0};
  float drag = 1;             // fraction of velocity lost per second
  Vec4 startColour{1, 0.8f, 0.4f, 1};
  Vec4 endColour{0.3f, 0.3f, 0.3f, 0};
  Vec2 size{0.15f, 0.4f};     // start and end size, metres
  bool additive = false;
  bool destroyWhenDone = true;
  TexturePtr texture{};       // none: a soft dot
  std::uint64_t seed = 1;
};

struct Particle {
  Vec3 position{0};
  Vec3 velocity{0};
  float age = 0;
  float life = 1;
};

class ParticleEffect : public Component {
 public:
  ParticleEffect() = default;
  explicit ParticleEffect(ParticleSettings s) : settings(std::move(s)) {}

  ParticleSettings settings;

  const std::vector<Particle>& particles() const { return particles_; }
  bool finished() const { return elapsed_ >= settings.duration && particles_.empty(); }
  // Colour and size of a particle now.
  Vec4 ColourOf(const Particle& p) const;
  float SizeOf(const Particle& p) const;
  // Advances the simulation (the world calls this every frame).
  void Simulate(float dt);

  void OnStart() override;
  void OnUpdate() override;

 private:
  void Emit(int count);
  Random random_;
  std::vector<Particle> particles_;
  float elapsed_ = 0;
  float emitCarry_ = 0;
  bool started_ = false;
};

}  // namespace engine::render
