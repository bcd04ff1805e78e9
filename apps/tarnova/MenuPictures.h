#pragma once
// The menu's item and map pictures, drawn by the game from its own models
// and maps: "gun_<id>_<skin>" for every gun and offered skin (the catalog's
// picture keys), "attachment_<n>" for the three attachments and "map_<id>"
// for every map of the host page (its lobby camera's view). Each is taken
// from the picture cache when the content it comes from is unchanged, else
// rendered and stored, then added to the sprite sheet. Needs a current GL
// context.
#include <string>
#include <vector>

namespace engine::render {
class PictureCache;
class Renderer;
}  // namespace engine::render
namespace engine::ui {
class SpriteSheet;
}

namespace tarnova {

class GunLooks;

struct MenuPicturesReport {
  int cached = 0;    // read from the cache
  int rendered = 0;  // made now (and stored)
  int failed = 0;    // neither (logged)
};

class MenuPictures {
 public:
  static constexpr int kGunWidth = 192, kGunHeight = 90;
  static constexpr int kMapWidth = 480, kMapHeight = 270;
  static constexpr int kAttachmentSize = 72;

  // `gunKeys` are "<id>_<skin>" keys (GunImages); `mapIds` the host page's maps.
  static MenuPicturesReport Add(const std::string& contentDir, const std::vector<std::string>& gunKeys,
                                const std::vector<std::string>& mapIds, const GunLooks& looks,
                                engine::render::Renderer& renderer, const engine::render::PictureCache& cache,
                                engine::ui::SpriteSheet& sheet);
};

}  // namespace tarnova
