/*
 * Draws grey detail pictures pixel by pixel from wrapped value noise and simple periodic patterns,
 * then shares the finished textures by name. For looks in a map of weak pointers first and calls
 * Make only when no live texture answers, so a texture lives as long as its users and is drawn
 * anew if asked for after the last one lets go. Make picks a pattern by material name, and a name
 * it does not know keeps the plain grain.
 */
#include "engine/render/map/SurfaceTextures.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>

namespace engine::render {

namespace {

// Tileable value noise in 0..1 with a period of `cells` over the picture.
float Noise(float u, float v, int cells, unsigned seed) {
  // Lattice corners wrap modulo cells, negative ones included, so the right edge blends into the
  // left without a seam. The unsigned arithmetic may overflow, which just wraps and mixes the
  // bits.
  auto h = [&](int x, int y) {
    x = ((x % cells) + cells) % cells;
    y = ((y % cells) + cells) % cells;
    unsigned n = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u ^ seed * 83492791u;
    n = (n << 13) ^ n;
    return static_cast<float>((n * (n * n * 15731u + 789221u) + 1376312589u) & 0x7fffffffu) / 2147483647.0f;
  };
  float x = u * cells, y = v * cells;
  int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  float fx = x - x0, fy = y - y0;
  fx = fx * fx * (3 - 2 * fx);
  fy = fy * fy * (3 - 2 * fy);
  float a = h(x0, y0), b = h(x0 + 1, y0), c = h(x0, y0 + 1), d = h(x0 + 1, y0 + 1);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

float Grain(float u, float v, unsigned seed) {
  return 0.5f * Noise(u, v, 8, seed) + 0.3f * Noise(u, v, 16, seed + 1) + 0.2f * Noise(u, v, 32, seed + 2);
}

std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

std::map<std::string, std::weak_ptr<Texture>>& Cache() {
  static std::map<std::string, std::weak_ptr<Texture>> cache;
  return cache;
}

}  // namespace

Image SurfaceTextures::Make(std::string_view m, int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;  // one picture = 2 m
      float g = Grain(u, v, 7);
      float shade = 0.88f + 0.12f * g;
      if (m == "brick") {
        // Bricks 0.25 x 0.0833 of a 2 m tile: 24 rows, offset every other row.
        float rows = 24, cols = 8;
        int row = static_cast<int>(v * rows);
        float bu = u * cols + (row % 2) * 0.5f;
        bool mortar = std::fmod(v * rows, 1.0f) < 0.12f || std::fmod(bu, 1.0f) < 0.04f;
        // floor(bu) gives one shade per brick. In odd rows bu runs up to 8.5, and brick 8 becomes
        // u = 1, which Noise wraps onto brick 0, so the two halves cut by the picture's edge
        // match.
        float brick = 0.85f + 0.15f * Noise(std::floor(bu) / cols, row / rows, 64, 3);
        shade = mortar ? 1.12f : brick * (0.92f + 0.08f * g);
      } else if (m == "wood" || m == "crate") {
        float planks = 8;
        float seam = std::fmod(u * planks, 1.0f);
        float streak = 0.5f + 0.5f * std::sin(v * 60 + Noise(u, v, 8, 5) * 8 + std::floor(u * planks) * 2);
        shade = (seam < 0.06f ? 0.62f : 0.9f + 0.1f * streak) * (0.94f + 0.06f * g);
        if (m == "crate" && (std::fabs(u - v) < 0.02f || u < 0.04f || v < 0.04f)) shade *= 0.7f;
      } else if (m == "metal" || m.rfind("container", 0) == 0) {
        float ridge = 0.5f + 0.5f * std::cos(u * 2 * 3.14159f * 12);
        shade = (0.84f + 0.16f * ridge) * (0.95f + 0.05f * g);
      } else if (m == "sandbag") {
        float rows = 12;
        float t = std::fmod(v * rows, 1.0f);
        // 3.14159 stays just below pi, so the sine cannot go negative under the square root.
        float bag = std::sin(t * 3.14159f);
        float seam = std::fmod(u * 4 + (static_cast<int>(v * rows) % 2) * 0.5f, 1.0f);
        shade = (0.7f + 0.3f * std::sqrt(bag)) * (seam < 0.03f ? 0.8f : 1.0f) * (0.93f + 0.07f * g);
      } else if (m == "roof") {
        float rows = 10;
        float t = std::fmod(v * rows, 1.0f);
        shade = (0.75f + 0.25f * t) * (0.92f + 0.08f * Noise(std::floor(u * 12) / 12, std::floor(v * rows) / rows, 64, 9));
      } else if (m == "asphalt") {
        shade = 0.8f + 0.2f * Noise(u, v, 64, 11) * 0.5f + 0.1f * g;
      } else if (m == "ground") {
        shade = 0.8f + 0.2f * (0.6f * Noise(u, v, 16, 13) + 0.4f * Noise(u, v, 64, 14));
      }
      // The 0.9 leaves headroom: only mortar, 1.12 * 0.9 = 1.008, goes over one and is clamped to
      // white.
      const std::uint8_t c = Byte(shade * 0.9f);
      img.Set(x, y, {c, c, c, 255});
    }
  return img;
}

TexturePtr SurfaceTextures::For(std::string_view material) {
  std::string key(material);
  if (TexturePtr t = Cache()[key].lock()) return t;
  auto t = std::make_shared<Texture>(Make(material, 128));
  Cache()[key] = t;
  return t;
}

TexturePtr SurfaceTextures::Ground() { return For("ground"); }

}  // namespace engine::render
