/*
 * Computes small images pixel by pixel and shares them as textures. The image functions need no GL
 * and can be called alone, while Dot, Hole, White and Arrow upload through Cached, which reuses a
 * texture for as long as somebody holds it.
 */
#include "engine/render/Sprites.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Weak, so these globals never keep a texture alive; when the last holder lets go it is deleted,
// and the next request makes a new one.
std::weak_ptr<Texture> g_dot, g_hole, g_white, g_arrow;

template <class Make>
TexturePtr Cached(std::weak_ptr<Texture>& slot, Make make) {
  if (TexturePtr t = slot.lock()) return t;
  TexturePtr t = make();
  slot = t;
  return t;
}

// Clamps and rounds to the nearest step: 0.5 gives 127.5 + 0.5 = 128, and 0.18 gives 46.
std::uint8_t Byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

}  // namespace

Image Sprites::DotImage(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Sampling at pixel centres, hence the 0.5, keeps the picture symmetric for even and odd
      // sizes.
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(1 - d, 0.0f, 1.0f);
      // Smoothstep flattens the fall-off at the centre and the edge: halfway out, a = 0.5 gives
      // 0.25 * 2 = 0.5. Colour stays white and only alpha varies.
      img.Set(x, y, {255, 255, 255, Byte(a * a * (3 - 2 * a))});
    }
  return img;
}

Image Sprites::HoleImage(int size) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
      float d = std::sqrt(dx * dx + dy * dy);
      // Black core, a darkened rim, then nothing.
      float core = d < 0.35f ? 1.0f : 0.0f;
      // The rim's alpha is 0.6 where the core ends at d = 0.35, 0.3 at d = 0.675 and 0 from d = 1
      // outwards.
      float rim = std::clamp((1 - d) / 0.65f, 0.0f, 1.0f) * 0.6f;
      float a = std::max(core, rim);
      float shade = core > 0 ? 0.02f : 0.18f;
      img.Set(x, y, {Byte(shade), Byte(shade), Byte(shade), Byte(a)});
    }
  return img;
}

Image Sprites::ArrowImage(int size) {
  // An arrow pointing up the picture (+Y of a flat sprite).
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float u = (x + 0.5f) / size * 2 - 1;       // -1 .. 1, left to right
      float v = 1 - (y + 0.5f) / size * 2;       // 1 at the top
      float half = (v + 1) * 0.5f;               // 0 at the bottom, 1 at the top
      // The outer half-width narrows with height, from 0.81 near v = -0.8 to about 0.045 near the
      // tip at v = 0.9.
      bool inside = v > -0.8f && v < 0.9f && std::fabs(u) < (1 - half) * 0.9f &&
                    !(v < -0.3f && std::fabs(u) < (v + 0.8f) * 0.6f);
      img.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(inside ? 255 : 0)});
    }
  return img;
}

TexturePtr Sprites::Dot() {
  return Cached(g_dot, [] { return std::make_shared<Texture>(DotImage(64), TextureOptions{true, true, false}); });
}

TexturePtr Sprites::Hole() {
  return Cached(g_hole, [] { return std::make_shared<Texture>(HoleImage(32), TextureOptions{true, true, false}); });
}

TexturePtr Sprites::White() {
  return Cached(g_white, [] {
    Image img(2, 2);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) img.Set(x, y, {255, 255, 255, 255});
    return std::make_shared<Texture>(img, TextureOptions{false, false, true});
  });
}

TexturePtr Sprites::Arrow() {
  return Cached(g_arrow, [] { return std::make_shared<Texture>(ArrowImage(64), TextureOptions{true, true, false}); });
}

}  // namespace engine::render
