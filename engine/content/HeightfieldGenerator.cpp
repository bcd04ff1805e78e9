/*
 * Computes terrain heights from a seed and shape parameters, with no state kept between calls.
 * Generate visits each grid sample and asks HeightAt for its height. HeightAt sums noise octaves
 * and hills, then blends the result towards the sea floor and the flat areas, so the order of
 * these steps decides which shape wins.
 */
#include "engine/content/HeightfieldGenerator.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::content {
namespace {

// Integer hash -> gradient direction; no tables, so no per-seed set-up.
std::uint32_t Hash(std::int32_t x, std::int32_t z, std::uint32_t seed) {
  std::uint32_t h = seed * 0x9E3779B1u;
  // Unsigned arithmetic wraps by definition, so negative lattice coordinates are fine here.
  h ^= static_cast<std::uint32_t>(x) * 0x85EBCA6Bu;
  h = (h << 13) | (h >> 19);
  h ^= static_cast<std::uint32_t>(z) * 0xC2B2AE35u;
  h ^= h >> 16;
  h *= 0x7FEB352Du;
  h ^= h >> 15;
  h *= 0x846CA68Bu;
  h ^= h >> 16;
  return h;
}

float Gradient(std::int32_t ix, std::int32_t iz, std::uint32_t seed, float dx, float dz) {
  static constexpr std::array<Vec2, 8> kDirs = {
      Vec2{1, 0}, Vec2{-1, 0}, Vec2{0, 1}, Vec2{0, -1},
      Vec2{0.7071f, 0.7071f}, Vec2{-0.7071f, 0.7071f}, Vec2{0.7071f, -0.7071f}, Vec2{-0.7071f, -0.7071f}};
  // The low three bits pick one of the eight directions.
  const Vec2 g = kDirs[Hash(ix, iz, seed) & 7u];
  return g.x * dx + g.y * dz;
}

// Slope and curvature are zero at 0 and 1, so neighbouring cells join without a crease.
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

// Gradient noise in about [-1, 1].
float Perlin(float x, float z, std::uint32_t seed) {
  // Keep lattice coordinates far inside int32 whatever the content's frequency.
  if (!(std::abs(x) < 1e6f)) x = std::isfinite(x) ? std::fmod(x, 1e6f) : 0.0f;
  // The negated test also catches NaN, which becomes 0; 2500000 wraps to 500000.
  if (!(std::abs(z) < 1e6f)) z = std::isfinite(z) ? std::fmod(z, 1e6f) : 0.0f;
  // Floor, unlike a plain cast, keeps offsets in 0..1 below zero: -0.25 lies in cell -1 with
  // offset 0.75.
  const float fx = std::floor(x), fz = std::floor(z);
  const auto ix = static_cast<std::int32_t>(fx), iz = static_cast<std::int32_t>(fz);
  const float dx = x - fx, dz = z - fz;
  const float n00 = Gradient(ix, iz, seed, dx, dz);
  const float n10 = Gradient(ix + 1, iz, seed, dx - 1, dz);
  const float n01 = Gradient(ix, iz + 1, seed, dx, dz - 1);
  const float n11 = Gradient(ix + 1, iz + 1, seed, dx - 1, dz - 1);
  const float u = Fade(dx), v = Fade(dz);
  const float a = n00 + (n10 - n00) * u;
  const float b = n01 + (n11 - n01) * u;
  return (a + (b - a) * v) * 1.4142f;
}

float Smooth01(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

}  // namespace

float HeightfieldGenerator::HeightAt(const TerrainNoise& p, float x, float z) {
  float h = p.baseHeight;
  float amp = p.amplitude, freq = p.frequency;
  for (int o = 0; o < std::clamp(p.octaves, 0, 16); ++o) {
    // Each octave gets its own seed so the layers don't repeat one pattern. Amplitude 8 with
    // persistence 0.5 adds layers of 8, 4, 2 and so on.
    h += amp * Perlin(x * freq, z * freq, p.seed + static_cast<std::uint32_t>(o) * 101u);
    amp *= p.persistence;
    freq *= p.lacunarity;
  }
  for (const TerrainHill& hill : p.hills) {
    if (hill.radius <= 0) continue;
    const float d = glm::length(Vec2(x, z) - hill.center) / hill.radius;
    // Full height at the centre, half at half the radius, nothing from the radius outwards.
    h += hill.height * (1 - Smooth01(d));
  }
  if (p.islandRadius > 0) {
    const float d = glm::length(Vec2(x, z) - p.islandCenter) - p.islandRadius;
    if (d > 0) {
      const float t = Smooth01(d / std::max(p.islandFalloff, 0.01f));
      h = h + (p.seaFloor - h) * t;
    }
  }
  for (const TerrainFlatArea& f : p.flatAreas) {
    const float d = glm::length(Vec2(x, z) - f.center) - f.radius;
    const float keep = d <= 0 ? 0.0f : Smooth01(d / std::max(f.blend, 0.01f));
    // Inside the radius keep is 0 and replaces all earlier shaping; where areas overlap, the later
    // one in the list has the last word.
    h = f.height + (h - f.height) * keep;
  }
  return h;
}

void HeightfieldGenerator::Generate(const TerrainNoise& params, Heightfield& field) {
  const int n = std::max(field.resolution, 2);
  // Must be stored before the loops, since the spacing divides by resolution - 1.
  field.resolution = n;
  field.heights.assign(static_cast<size_t>(n) * n, 0.0f);
  for (int j = 0; j < n; ++j) {
    const float z = field.origin.z + static_cast<float>(j) * field.spacingZ();
    for (int i = 0; i < n; ++i) {
      const float x = field.origin.x + static_cast<float>(i) * field.spacingX();
      // Stored without origin.y, which Heightfield::Sample adds when reading.
      field.heights[static_cast<size_t>(j) * n + i] = HeightAt(params, x, z);
    }
  }
}

}  // namespace engine::content
