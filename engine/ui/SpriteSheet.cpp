/*
 * Packs many small pictures into one square RGBA sheet and finds them again by name or index.
 * Entries of a JSON list come either from image files or from shapes computed here: ShapeLayers
 * gives distance functions with colours, Load turns them into antialiased pixels, and both kinds
 * end in Add, which copies them into the next free place. Default builds the shared sheet on first
 * use from the folder given to SetContentDir, so that folder must be set earlier.
 */
#include "engine/ui/SpriteSheet.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>
#include <stb_image.h>

#include "engine/core/Log.h"
#include "engine/core/MathTypes.h"
#include "engine/ui/Color.h"

namespace engine::ui {
namespace {

// A function-local static exists from its first use, so the folder can be set even while other
// statics are still being initialised.
std::string& ContentDirSetting() {
  static std::string dir = "content";
  return dir;
}

// Projects p onto the line through a and b, then clamps to the ends, which gives strokes round
// caps. The ends must differ, or the division is by zero.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 pa = p - a, ba = b - a;
  const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
  return glm::length(pa - ba * h);
}

// Signed distance in units of the half size (p in [-1, 1]²); negative inside.
using Shape = std::function<float(Vec2)>;

struct Layer {
  Shape shape;
  Color color;
};

// Layers are listed bottom first and painted in that order; the coin is a c2 disc, a smaller c1
// disc, a thin c2 ring and a pale highlight at the upper left. An unknown kind returns an empty
// list, which Load reports as an error.
std::vector<Layer> ShapeLayers(const std::string& kind, Color c1, Color c2, float thickness, float radius) {
  const float t = thickness;
  if (kind == "circle") return {{[](Vec2 p) { return glm::length(p) - 0.95f; }, c1}};
  // The stroke grows inward from 0.95: thickness 0.2 centres it on radius 0.85 and covers 0.75 to
  // 0.95.
  if (kind == "ring") return {{[t](Vec2 p) { return std::abs(glm::length(p) - (0.95f - t / 2)) - t / 2; }, c1}};
  if (kind == "coin")
    return {{[](Vec2 p) { return glm::length(p) - 0.95f; }, c2},
            {[](Vec2 p) { return glm::length(p) - 0.78f; }, c1},
            {[](Vec2 p) { return std::abs(glm::length(p) - 0.55f) - 0.05f; }, c2},
            {[](Vec2 p) { return glm::length(p - Vec2{-0.3f, 0.35f}) - 0.12f; }, Color{1, 1, 0.85f, 0.8f}}};
  if (kind == "rounded")
    return {{[radius](Vec2 p) {
               // Measures from an inner box shrunk by the radius. With radius 0.4, p = (1, 0)
               // gives q = (0.4, -0.6) and distance 0, on the edge; the centre gives -0.6 - 0.4 =
               // -1.
               const Vec2 q = glm::abs(p) - Vec2{1 - radius, 1 - radius};
               return glm::length(glm::max(q, Vec2{0, 0})) + std::min(std::max(q.x, q.y), 0.f) - radius;
             },
             c1}};
  if (kind == "cross")
    return {{[t](Vec2 p) {
               return std::min(SegmentDistance(p, {-0.8f, -0.8f}, {0.8f, 0.8f}),
                               SegmentDistance(p, {-0.8f, 0.8f}, {0.8f, -0.8f})) - t / 2;
             },
             c1}};
  if (kind == "crosshair")
    return {{[t](Vec2 p) {
               // Four arms from 0.3 to 0.95 leave the middle open. The smallest distance joins
               // them into one shape, and taking off half the thickness widens the lines into
               // strokes.
               float d = SegmentDistance(p, {0, 0.3f}, {0, 0.95f});
               d = std::min(d, SegmentDistance(p, {0, -0.3f}, {0, -0.95f}));
               d = std::min(d, SegmentDistance(p, {0.3f, 0}, {0.95f, 0}));
               d = std::min(d, SegmentDistance(p, {-0.3f, 0}, {-0.95f, 0}));
               return d - t / 2;
             },
             c1}};
  if (kind == "triangle" || kind == "arrow-down") {
    const float flip = kind == "arrow-down" ? -1.f : 1.f;
    return {{[flip](Vec2 p) {
               // Mirroring the point instead of the corners keeps their clockwise order, on which
               // the outward normals depend.
               p.y *= flip;
               // Largest signed distance to the three edge lines: exact inside, close enough outside.
               const Vec2 v[3] = {{0, 0.8f}, {0.9f, -0.7f}, {-0.9f, -0.7f}};
               float d = -1e9f;
               for (int i = 0; i < 3; ++i) {
                 const Vec2 e = v[(i + 1) % 3] - v[i];
                 const Vec2 n = glm::normalize(Vec2{-e.y, e.x});  // outward: the corners run clockwise
                 d = std::max(d, glm::dot(p - v[i], n));
               }
               return d;
             },
             c1}};
  }
  if (kind == "check")
    return {{[t](Vec2 p) {
               return std::min(SegmentDistance(p, {-0.75f, 0.05f}, {-0.25f, -0.5f}),
                               SegmentDistance(p, {-0.25f, -0.5f}, {0.75f, 0.6f})) - t / 2;
             },
             c1}};
  // The sum grows by √2 for each unit moved straight away from an edge; 0.7071 scales it back to a
  // true distance, so this shape's edge is as soft as the others'.
  if (kind == "diamond") return {{[](Vec2 p) { return (std::abs(p.x) + std::abs(p.y) - 0.95f) * 0.7071f; }, c1}};
  return {};
}

}  // namespace

SpriteSheet::SpriteSheet(int size) : size_(std::clamp(size, 16, 4096)) {
  pixels_.assign(static_cast<size_t>(size_) * size_ * 4, 0);
  // A 2x2 white block at the corner: plain quads sample its centre.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) std::memset(&pixels_[(static_cast<size_t>(y) * size_ + x) * 4], 255, 4);
}

void SpriteSheet::SetContentDir(std::string dir) { ContentDirSetting() = std::move(dir); }

SpriteSheet& SpriteSheet::Default() {
  static SpriteSheet sheet = [] {
    // The result of LoadFile is not needed: without a readable list the sheet still has its white
    // block and accepts Add.
    SpriteSheet s(2048);  // room for the pictures the game adds at run time (guns, maps)
    const std::string dir = ContentDirSetting();
    s.LoadFile(dir + "/ui/sprites.json", dir);
    return s;
  }();
  return sheet;
}

const Sprite* SpriteSheet::Add(std::string name, int index, int w, int h, const std::uint8_t* rgba, int border) {
  // Ensures that an empty shelf can always take the width, since w + 2 is at most size_.
  if (w <= 0 || h <= 0 || w > size_ - 2 || h > size_ - 2) return nullptr;
  // Pictures fill a shelf from left to right, each taking two extra pixels. In a 2048 sheet,
  // pictures 64 wide advance by 66: 31 fill 2046, and the next starts a new shelf below the
  // tallest of this one.
  if (shelfX_ + w + 2 > size_) {
    shelfY_ += shelfHeight_ + 2;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + h + 2 > size_) return nullptr;
  // Offset by one inside its cell, so a border of untouched pixels surrounds the picture and
  // filtering at its edge does not pick up a neighbour.
  Sprite s{std::move(name), index, shelfX_ + 1, shelfY_ + 1, w, h, border};
  for (int row = 0; row < h; ++row)
    std::memcpy(&pixels_[(static_cast<size_t>(s.y + row) * size_ + s.x) * 4], rgba + static_cast<size_t>(row) * w * 4,
                static_cast<size_t>(w) * 4);
  shelfX_ += w + 2;
  shelfHeight_ = std::max(shelfHeight_, h);
  ++version_;
  sprites_.push_back(s);
  // Names and indices store positions in sprites_. Adding a name or index again redirects the
  // lookup to the newer sprite, while the older one keeps its pixels. An empty name or a negative
  // index is not registered.
  if (!s.name.empty()) byName_[s.name] = sprites_.size() - 1;
  if (index >= 0) byIndex_[index] = sprites_.size() - 1;
  return &sprites_.back();
}

const Sprite* SpriteSheet::Find(std::string_view name) const {
  auto it = byName_.find(std::string(name));
  return it == byName_.end() ? nullptr : &sprites_[it->second];
}

const Sprite* SpriteSheet::FindIndex(int index) const {
  auto it = byIndex_.find(index);
  return it == byIndex_.end() ? nullptr : &sprites_[it->second];
}

bool SpriteSheet::LoadFile(const std::string& path, const std::string& contentDir) {
  std::ifstream in(path);
  if (!in) {
    Log::Warning("sprites: cannot read " + path);
    return false;
  }
  const auto doc = nlohmann::json::parse(in, nullptr, false);
  if (doc.is_discarded()) {
    Log::Error("sprites: " + path + " is not valid JSON");
    return false;
  }
  Load(doc, contentDir);
  // True means the file was read and parsed; entries that were refused show up only in the log.
  return true;
}

void SpriteSheet::Load(const nlohmann::json& doc, const std::string& contentDir) {
  if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array()) {
    Log::Error("sprites: the document has no \"sprites\" list");
    return;
  }
  for (const auto& j : doc["sprites"]) {
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
      Log::Error("sprites: an entry has no name");
      continue;
    }
    const std::string name = j["name"].get<std::string>();
    const int index = j.value("index", -1);
    const int border = std::clamp(j.value("border", 0), 0, 256);
    if (j.contains("file")) {
      const std::string file = contentDir + "/" + j.value("file", "");
      if (file.find("..") != std::string::npos) {
        Log::Error("sprites: " + name + ": a file must stay inside the content folder");
        continue;
      }
      int w = 0, h = 0, n = 0;
      // The final 4 asks for RGBA whatever the file holds, matching the four bytes a pixel that
      // Add copies.
      std::uint8_t* data = stbi_load(file.c_str(), &w, &h, &n, 4);
      if (!data) {
        Log::Error("sprites: " + name + ": cannot read " + file);
        continue;
      }
      if (!Add(name, index, w, h, data, border)) Log::Error("sprites: " + name + ": the sheet is full");
      // Add has copied the pixels by now, so the buffer is released whether or not the picture
      // fitted.
      stbi_image_free(data);
      continue;
    }
    const int px = std::clamp(j.value("size", 64), 4, 256);
    const auto c1 = ParseHexColor(j.value("color", "#FFFFFF"));
    const auto c2 = ParseHexColor(j.value("color2", "#000000"));
    const float thickness = std::clamp(j.value("thickness", 0.2f), 0.01f, 2.f);
    const float radius = std::clamp(j.value("radius", 0.4f), 0.f, 1.f);
    std::vector<Layer> layers = ShapeLayers(j.value("shape", ""), c1.value_or(Color::White()),
                                            c2.value_or(Color::Black()), thickness, radius);
    if (layers.empty() || !c1 || !c2) {
      Log::Error("sprites: " + name + ": unknown shape or colour");
      continue;
    }
    std::vector<std::uint8_t> rgba(static_cast<size_t>(px) * px * 4, 0);
    const float half = static_cast<float>(px) / 2;
    for (int y = 0; y < px; ++y)
      for (int x = 0; x < px; ++x) {
        // y up inside the shape, rows top down in the picture.
        const Vec2 p{(static_cast<float>(x) + 0.5f - half) / half, (half - static_cast<float>(y) - 0.5f) / half};
        float r = 0, g = 0, b = 0, a = 0;  // premultiplied "over" compositing
        for (const Layer& l : layers) {
          // Converts distance to pixels and fades across one pixel: with size 64, half is 32, so
          // distance 0 covers 0.5 and 1/64 inside covers fully.
          const float cover = std::clamp(0.5f - l.shape(p) * half, 0.f, 1.f) * l.color.a;
          r = l.color.r * cover + r * (1 - cover);
          g = l.color.g * cover + g * (1 - cover);
          b = l.color.b * cover + b * (1 - cover);
          a = cover + a * (1 - cover);
        }
        std::uint8_t* o = &rgba[(static_cast<size_t>(y) * px + x) * 4];
        // The sheet stores plain colour, so the alpha is divided out again: white at half cover
        // has r = 0.5 and a = 0.5, stored as 255 with alpha 128. Fully clear pixels skip the
        // division by zero.
        const float inv = a > 0 ? 1.f / a : 0.f;
        o[0] = static_cast<std::uint8_t>(std::clamp(r * inv, 0.f, 1.f) * 255 + 0.5f);
        o[1] = static_cast<std::uint8_t>(std::clamp(g * inv, 0.f, 1.f) * 255 + 0.5f);
        o[2] = static_cast<std::uint8_t>(std::clamp(b * inv, 0.f, 1.f) * 255 + 0.5f);
        o[3] = static_cast<std::uint8_t>(a * 255 + 0.5f);
      }
    if (!Add(name, index, px, px, rgba.data(), border)) Log::Error("sprites: " + name + ": the sheet is full");
  }
}

}  // namespace engine::ui
