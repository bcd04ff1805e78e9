/*
 * A seedable generator: SplitMix64 expands the seed into the state words and xoshiro256** advances
 * them. Every draw goes through NextU64, so the same seed and the same sequence of calls repeat
 * the same results, and an added draw shifts all later ones.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace engine {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// k must be from 1 to 63, since shifting by 64 is undefined.
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

Random::Random(std::uint64_t seed) { Seed(seed); }

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances `seed` by reference, so each word differs and the state cannot be all zero,
  // even for seed 0.
  for (auto& s : s_) s = SplitMix(seed);
}

std::uint64_t Random::NextU64() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

// The top 24 bits fit a float exactly, so the result stays below 1.
float Random::Value() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }

float Random::UniformFloat(float a, float b) {
  // 24 random bits over [0, 1] inclusive so that b itself can be drawn.
  const float t = static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);
  return a + (b - a) * t;
}

int Random::UniformInt(int lo, int hi) {
  if (hi <= lo) return lo;
  // Widened to 64 bits because hi - lo can overflow an int.
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(hi) - lo) + 1;
  // Rejection keeps every value equally likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r;
  // limit is a multiple of span. For 1 to 6 the top four 64-bit values are redrawn, as they would
  // favour low results.
  do {
    r = NextU64();
  } while (r >= limit);
  return static_cast<int>(lo + static_cast<std::int64_t>(r % span));
}

int Random::Index(int n) { return n <= 0 ? 0 : UniformInt(0, n - 1); }

// Value is below 1, so p = 1 always succeeds and p = 0 never does.
bool Random::Chance(float p) { return Value() < p; }

Vec3 Random::InsideUnitSphere() {
  for (;;) {
    Vec3 v(UniformFloat(-1, 1), UniformFloat(-1, 1), UniformFloat(-1, 1));
    // Redrawing points outside the sphere keeps the density even, but the number of draws varies.
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

Vec3 Random::OnUnitSphere() {
  for (;;) {
    Vec3 v = InsideUnitSphere();
    float len = glm::length(v);
    // Too short a vector is redrawn because dividing by its length would be unreliable.
    if (len > 1e-4f) return v / len;
  }
}

Vec2 Random::InsideUnitCircle() {
  for (;;) {
    Vec2 v(UniformFloat(-1, 1), UniformFloat(-1, 1));
    if (glm::dot(v, v) <= 1.0f) return v;
  }
}

}  // namespace engine
