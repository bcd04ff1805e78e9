#pragma once
// Gun pictures and their keys, as parallel lists. The key of entry i is the
// gun id, "_" and the skin number in decimal ("ak47_0" is the default look).
// Pictures are named sprites; the client resolves the names.
#include <string>
#include <vector>

namespace game {

struct GunImages {
  std::vector<std::string> gunImages;
  std::vector<std::string> gunIdAndSkin;

  // The picture of the first entry whose key equals `key`, or nullptr.
  const std::string* Find(const std::string& key) const;
  static std::string Key(const std::string& gunId, int skin);
};

}  // namespace game
