/*
 * Reads two tables from a JSON file, shapes by animation set and colours by skin number, and
 * answers look-ups from them. Both look-ups have a fallback, so they also work when nothing was
 * loaded.
 */
#include "apps/tarnova/GunLooks.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/ui/Color.h"

namespace tarnova {

bool GunLooks::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  source_ = text.str();
  // The false argument turns exceptions off: malformed text gives a discarded value, which
  // is_object() refuses below.
  const nlohmann::json doc = nlohmann::json::parse(source_, nullptr, false);
  if (!in || !doc.is_object()) {
    engine::Log::Warning("gun looks: cannot read " + path + "; guns keep their plain look");
    return false;
  }
  if (auto it = doc.find("shapes"); it != doc.end() && it->is_object())
    for (const auto& [set, shape] : it->items())
      if (shape.is_string()) shapes_[set] = shape.get<std::string>();
  if (auto it = doc.find("skins"); it != doc.end() && it->is_object())
    for (const auto& [number, entry] : it->items()) {
      int skin = -1;
      try {
        // A key such as "red" throws and leaves skin at -1, which the check below refuses.
        skin = std::stoi(number);
      } catch (...) {
      }
      auto colour = [&](const char* key) -> std::optional<engine::Vec3> {
        if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) return std::nullopt;
        auto c = engine::ui::ParseHexColor(entry[key].get<std::string>());
        if (!c) return std::nullopt;
        return engine::Vec3(c->r, c->g, c->b);
      };
      const auto metal = colour("metal"), furniture = colour("furniture");
      if (skin < 0 || !metal || !furniture) {
        engine::Log::Warning("gun looks: " + path + ": skin '" + number + "' needs metal and furniture colours");
        // One faulty skin is skipped; the others still load and the result stays true.
        continue;
      }
      skins_[skin] = {*metal, *furniture};
    }
  return true;
}

engine::render::GunShape GunLooks::Shape(const std::string& animationSet) const {
  auto it = shapes_.find(animationSet);
  // A set without an entry is tried as a shape name itself.
  return engine::render::GunModel::ShapeFromName(it != shapes_.end() ? it->second : animationSet);
}

engine::render::GunPictureLook GunLooks::Look(const std::string& animationSet, int skin) const {
  engine::render::GunPictureLook look;
  look.shape = Shape(animationSet);
  auto it = skins_.find(skin);
  // If skin 0 is missing too, the colours GunPictureLook starts with remain.
  if (it == skins_.end()) it = skins_.find(0);
  if (it != skins_.end()) {
    look.metal = it->second.metal;
    look.furniture = it->second.furniture;
  }
  return look;
}

}  // namespace tarnova
