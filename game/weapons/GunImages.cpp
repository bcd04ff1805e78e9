#include "game/weapons/GunImages.h"

namespace game {

const std::string* GunImages::Find(const std::string& key) const {
  for (size_t i = 0; i < gunIdAndSkin.size(); ++i) {
    if (gunIdAndSkin[i] != key) continue;
    // A key without a picture (lists of unequal length) yields none.
    return i < gunImages.size() ? &gunImages[i] : nullptr;
  }
  return nullptr;
}

std::string GunImages::Key(const std::string& gunId, int skin) {
  return gunId + "_" + std::to_string(skin);
}

}  // namespace game
