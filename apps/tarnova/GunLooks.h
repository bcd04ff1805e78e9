#pragma once
// How a gun is drawn in the menu: the model shape of its animation set and
// the colours of each skin (content/ui/menu/gun-looks.json). A missing or
// faulty file is logged and the default look used.
#include <map>
#include <string>

#include "engine/render/tools/PictureRenderer.h"

namespace tarnova {

class GunLooks {
 public:
  bool LoadFile(const std::string& path);
  engine::render::GunShape Shape(const std::string& animationSet) const;
  // The look of a gun of that shape in that skin (unknown skins: skin 0).
  engine::render::GunPictureLook Look(const std::string& animationSet, int skin) const;
  // The file's text, for cache keys.
  const std::string& source() const { return source_; }

 private:
  struct Colours {
    engine::Vec3 metal, furniture;
  };
  std::map<std::string, std::string> shapes_;
  std::map<int, Colours> skins_;
  std::string source_;
};

}  // namespace tarnova
