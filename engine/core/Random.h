#pragma once
// The one seedable random generator of a world (xoshiro256**). Every draw
// names its bounds so they are obvious at the call site.
#include <cstdint>

#include "engine/core/MathTypes.h"

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1);
  void Seed(std::uint64_t seed);

  std::uint64_t NextU64();
  // Uniform in [0, 1).
  float Value();
  // Uniform float in [a, b].
  float UniformFloat(float a, float b);
  // Uniform integer over the closed range [lo, hi] (lo <= hi).
  int UniformInt(int lo, int hi);
  // Uniform index in [0, n) for n > 0; 0 when n <= 0.
  int Index(int n);
  // True with probability p.
  bool Chance(float p);
  // A point uniformly inside the unit sphere, and one on its surface.
  Vec3 InsideUnitSphere();
  Vec3 OnUnitSphere();
  Vec2 InsideUnitCircle();

 private:
  std::uint64_t s_[4];
};

}  // namespace engine
