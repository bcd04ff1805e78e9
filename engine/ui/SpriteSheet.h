#pragma once
// The interface's icons packed into one RGBA picture: drawn from simple
// shapes described in content (content/ui/sprites.json) or read from image
// files, found by name or by number (rich text's <sprite=N>; the coin is 12).
// Texel (0, 0)-(1, 1) is white, so plain panels draw from the same texture.
//   {"size": 512, "sprites": [{"name": "coin", "index": 12, "shape": "coin",
//     "size": 64, "color": "#FFC83D", "color2": "#B8860B"}, {"name": "x", "file": "ui/x.png"}]}
// Shapes: circle, ring, coin, rounded (a rounded box, 9-sliced), cross, crosshair,
// triangle, check, arrow-down, heart, diamond.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine::ui {

struct Sprite {
  std::string name;
  int index = -1;
  int x = 0, y = 0, width = 0, height = 0;  // in the sheet, pixels (y down)
  int border = 0;  // 9-slice border in pixels (0: stretched whole)
};

class SpriteSheet {
 public:
  explicit SpriteSheet(int size = 512);

  // The process's sheet, loaded from content/ui/sprites.json on first use.
  static SpriteSheet& Default();
  static void SetContentDir(std::string dir);

  // Adds the described sprites; malformed entries are logged and skipped.
  void Load(const nlohmann::json& doc, const std::string& contentDir);
  bool LoadFile(const std::string& path, const std::string& contentDir);

  const Sprite* Find(std::string_view name) const;
  const Sprite* FindIndex(int index) const;
  int size() const { return size_; }
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }  // RGBA, rows top down
  std::uint32_t version() const { return version_; }
  float WhiteU() const { return 0.5f / static_cast<float>(size_); }

  // Adds raw RGBA pixels; returns nullptr when the sheet is full.
  const Sprite* Add(std::string name, int index, int width, int height, const std::uint8_t* rgba, int border = 0);

 private:
  int size_;
  std::vector<std::uint8_t> pixels_;
  std::vector<Sprite> sprites_;
  std::unordered_map<std::string, size_t> byName_;
  std::unordered_map<int, size_t> byIndex_;
  int shelfX_ = 4, shelfY_ = 0, shelfHeight_ = 4;
  std::uint32_t version_ = 1;
};

}  // namespace engine::ui
