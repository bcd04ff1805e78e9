/*
 * Simulates a burst and a timed stream of particles on the CPU. OnUpdate passes the frame time to
 * Simulate, which emits, ages, moves and then removes particles. Whichever of OnStart and Simulate
 * runs first seeds the generator and releases the burst, and started_ keeps that from happening
 * twice.
 */
#include "engine/render/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine::render {

void ParticleEffect::OnStart() {
  if (started_) return;
  // Its own generator, so effects never shift the world's random sequence.
  random_.Seed(settings.seed);
  started_ = true;
  Emit(settings.burst);
}

void ParticleEffect::OnUpdate() {
  Simulate(world().time().deltaTime);
  if (settings.destroyWhenDone && finished() && !gameObject().destroying()) world().Destroy(gameObject());
}

void ParticleEffect::Emit(int count) {
  const Vec3 origin = transform().position();
  const Vec3 up = transform().up(), right = transform().right(), fwd = transform().forward();
  const float maxAngle = math::Clamp(settings.spread, 0, 180) * math::kDeg2Rad;
  for (int i = 0; i < count; ++i) {
    // Uniform over the spherical cap of the spread angle around up.
    float cosA = 1 - random_.Value() * (1 - std::cos(maxAngle));
    // Rounding can take cosA just past -1; without the floor the root would be NaN.
    float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
    float phi = random_.UniformFloat(0, 2 * math::kPi);
    Vec3 dir = up * cosA + (right * std::cos(phi) + fwd * std::sin(phi)) * sinA;
    Particle p;
    p.position = origin;
    p.velocity = dir * random_.UniformFloat(settings.speed.x, settings.speed.y);
    // The minimum keeps age / life in ColourOf and SizeOf from dividing by zero.
    p.life = std::max(0.01f, random_.UniformFloat(settings.lifetime.x, settings.lifetime.y));
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  if (!started_) OnStart();
  if (dt <= 0) return;
  if (elapsed_ < settings.duration && settings.rate > 0) {
    // The carry saves fractions between steps: rate 24 at dt 0.0625 adds 1.5, so one particle
    // appears now and two next time. The last step counts only the time left in duration.
    emitCarry_ += settings.rate * std::min(dt, settings.duration - elapsed_);
    int n = static_cast<int>(emitCarry_);
    emitCarry_ -= n;
    Emit(n);
  }
  elapsed_ += dt;
  // Floored at 0, or a long step with strong drag would reverse the velocity.
  const float keep = std::max(0.0f, 1 - settings.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * keep + settings.gravity * dt;
    p.position += p.velocity * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return p.age >= p.life; }),
                   particles_.end());
}

Vec4 ParticleEffect::ColourOf(const Particle& p) const {
  float t = math::Clamp01(p.age / p.life);
  return settings.startColour + (settings.endColour - settings.startColour) * t;
}

float ParticleEffect::SizeOf(const Particle& p) const {
  float t = math::Clamp01(p.age / p.life);
  return math::Lerp(settings.size.x, settings.size.y, t);
}

}  // namespace engine::render
