/*
 * Fills the sprite sheet with pictures of guns, attachments and maps, in that order. Each picture
 * gets a 64-bit key hashed from what determines its look; the cache is asked for that key, and on
 * a miss the picture is rendered and stored under it. A changed input gives a new key, so a stale
 * picture is not found again. Failures are counted in the report and the remaining pictures are
 * still made.
 */
#include "apps/tarnova/MenuPictures.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "apps/tarnova/GunLooks.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/tools/MapViewScene.h"
#include "engine/render/tools/PictureCache.h"
#include "engine/render/tools/PictureRenderer.h"
#include "engine/ui/SpriteSheet.h"
#include "game/weapons/GunCatalog.h"

namespace tarnova {

namespace {

// Raised when the way pictures are drawn changes, so old ones are made again.
constexpr std::string_view kPictureFormat = "menu-pictures-1";

// A file that cannot be opened reads as an empty string, so callers see no error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Built from the look and the picture size, not from the gun's id or skin number: two guns with
// equal shape and colours get equal keys and share a cached picture.
std::uint64_t GunKey(const engine::render::GunPictureLook& look) {
  using engine::render::PictureCache;
  std::ostringstream s;
  s << kPictureFormat << " gun " << static_cast<int>(look.shape) << ' ' << look.metal.x << ' ' << look.metal.y << ' '
    << look.metal.z << ' ' << look.furniture.x << ' ' << look.furniture.y << ' ' << look.furniture.z << ' '
    << MenuPictures::kGunWidth << 'x' << MenuPictures::kGunHeight;
  return PictureCache::Hash(s.str());
}

// The map's own file, or every map file when the id names none.
std::uint64_t MapKey(const std::string& contentDir, const std::string& mapId) {
  using engine::render::PictureCache;
  namespace fs = std::filesystem;
  // For a map "village" the hashed text is "menu-pictures-1 map village 480x270"; the result seeds
  // the hashes of the file contents below, so the id and the size count as well as the content.
  std::uint64_t h = PictureCache::Hash(std::string(kPictureFormat) + " map " + mapId + " " +
                                       std::to_string(MenuPictures::kMapWidth) + "x" +
                                       std::to_string(MenuPictures::kMapHeight));
  const fs::path own = fs::path(contentDir) / "maps" / (mapId + ".json");
  std::error_code ec;
  if (fs::exists(own, ec)) return PictureCache::Hash(ReadFile(own.string()), h);
  // The directory is listed in no fixed order; the sorted map makes the hashing order, and with it
  // the key, the same on every run.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(fs::path(contentDir) / "maps", ec))
    if (e.path().extension() == ".json") files[e.path().string()] = ReadFile(e.path().string());
  // Path and text are both chained into the hash, so renaming a file changes the key just as
  // editing it does.
  for (const auto& [name, text] : files) h = PictureCache::Hash(text, PictureCache::Hash(name, h));
  return h;
}

bool AddSprite(engine::ui::SpriteSheet& sheet, const std::string& name, const engine::render::Image& img) {
  // A name already in the sheet counts as success and keeps its earlier picture, so adding the
  // same pictures again does no harm.
  if (sheet.Find(name)) return true;
  if (sheet.Add(name, -1, img.width(), img.height(), img.pixels().data())) return true;
  engine::Log::Error("menu pictures: no room in the sprite sheet for " + name);
  return false;
}

}  // namespace

MenuPicturesReport MenuPictures::Add(const std::string& contentDir, const std::vector<std::string>& gunKeys,
                                     const std::vector<std::string>& mapIds, const GunLooks& looks,
                                     engine::render::Renderer& renderer, const engine::render::PictureCache& cache,
                                     engine::ui::SpriteSheet& sheet) {
  using engine::render::Image;
  MenuPicturesReport report;
  game::GunCatalog catalog;
  engine::content::ContentError ce;
  if (!catalog.LoadFolder(contentDir + "/guns", &ce)) {
    engine::Log::Error("menu pictures: " + ce.ToString());
    // Without the catalog no key can be resolved, so all guns count as failed; attachments and
    // maps do not need it and go on.
    report.failed += static_cast<int>(gunKeys.size());
  } else {
    // Guns that look alike share one picture, made once.
    std::map<std::uint64_t, Image> made;
    for (const std::string& key : gunKeys) {
      // Cutting at the last underscore lets an id contain underscores itself: "big_gun_2" gives
      // the id "big_gun" and the skin 2.
      const size_t cut = key.rfind('_');
      const game::GunDefinition* gun = cut == std::string::npos ? nullptr : catalog.Find(key.substr(0, cut));
      int skin = 0;
      if (gun) try {
          // Throws when no number follows the underscore or it is too large for an int; the key is
          // then handled like one without a gun.
          skin = std::stoi(key.substr(cut + 1));
        } catch (...) {
          gun = nullptr;
        }
      if (!gun) {
        engine::Log::Warning("menu pictures: no gun for the picture key '" + key + "'");
        ++report.failed;
        continue;
      }
      const engine::render::GunPictureLook look = looks.Look(gun->animationSet, skin);
      const std::uint64_t k = GunKey(look);
      auto it = made.find(k);
      // Only the first key with this look touches the cache or the renderer, so the cached and
      // rendered counts are of distinct pictures and can add up to less than the number of keys.
      if (it == made.end()) {
        Image img = cache.Load(k, kGunWidth, kGunHeight);
        if (!img.empty()) {
          ++report.cached;
        } else {
          img = engine::render::PictureRenderer::GunPicture(renderer, look, kGunWidth, kGunHeight);
          cache.Store(k, img);
          ++report.rendered;
        }
        it = made.emplace(k, std::move(img)).first;
      }
      // The sprite is named by the full key even when the picture is shared, so each key can be
      // looked up by itself.
      if (!AddSprite(sheet, "gun_" + key, it->second)) ++report.failed;
    }
  }
  // The shop's attachment marks: each attachment on its own, in plain metal.
  for (int a = 1; a <= 3; ++a) {
    const std::string name = "attachment_" + std::to_string(a);
    const std::uint64_t k = engine::render::PictureCache::Hash(std::string(kPictureFormat) + " " + name + " " +
                                                               std::to_string(kAttachmentSize));
    Image img = cache.Load(k, kAttachmentSize, kAttachmentSize);
    if (!img.empty()) {
      ++report.cached;
    } else {
      img = engine::render::PictureRenderer::ModelPicture(
          renderer, engine::render::GunModel::Attachment(a, engine::render::GunShape::Rifle), {{0.2f, 0.2f, 0.22f}},
          kAttachmentSize, kAttachmentSize);
      cache.Store(k, img);
      ++report.rendered;
    }
    if (!AddSprite(sheet, name, img)) ++report.failed;
  }
  for (const std::string& id : mapIds) {
    const std::uint64_t k = MapKey(contentDir, id);
    Image img = cache.Load(k, kMapWidth, kMapHeight);
    if (!img.empty()) {
      ++report.cached;
    } else {
      std::string error;
      auto scene = engine::render::MapViewScene::Load(contentDir, id, &error);
      if (!scene) {
        engine::Log::Warning("menu pictures: map '" + id + "': " + error);
        // The map gets no sprite and nothing is stored, so the next run tries it again.
        ++report.failed;
        continue;
      }
      scene->Prepare(renderer);
      img = engine::render::PictureRenderer::Capture(renderer, scene->world(), scene->camera(), kMapWidth, kMapHeight);
      // The scene goes away at the end of this branch, so the renderer drops its static batches
      // before the next map is prepared.
      renderer.ClearStaticBatches();
      // The sky leaves alpha as it likes; a map picture is opaque.
      for (size_t i = 3; i < img.pixels().size(); i += 4) img.pixels()[i] = 255;
      cache.Store(k, img);
      ++report.rendered;
    }
    if (!AddSprite(sheet, "map_" + id, img)) ++report.failed;
  }
  return report;
}

}  // namespace tarnova
