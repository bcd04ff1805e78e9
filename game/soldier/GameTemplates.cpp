/*
 * Loads a content folder's animations, materials and templates into a process-wide cache and hands
 * pointers into that cache to worlds. Load does the work under the cache's mutex and remembers
 * success or failure for each folder. Install calls it and then sets each part it finds as a world
 * resource, while For only reads the world's library or falls back to the default folder.
 */
#include "game/soldier/GameTemplates.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "engine/anim/AnimationLibrary.h"
#include "engine/anim/StateBehaviourRegistry.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/content/ContentFiles.h"
#include "game/presentation/PresentationComponents.h"
#include "game/presentation/SoldierMaterials.h"
#include "game/soldier/GameComponents.h"
#include "game/weapons/ShotgunReload.h"

namespace game {

namespace {

// All that one folder yields. The library is built on a reference to the registry, so registry
// must stay declared before it. Worlds hold pointers to these members, so a Loaded must not move
// or be freed.
struct Loaded {
  engine::content::ComponentRegistry registry;
  engine::content::TemplateLibrary library{registry};
  // The animation controllers and clips the templates' animators name, and
  // the state behaviours their states name.
  engine::anim::AnimationLibrary animations;
  engine::anim::StateBehaviourRegistry behaviours;
  std::optional<SoldierMaterials> materials;
  std::optional<engine::content::ContentError> error;
};

// Never destroyed: worlds that outlive static destruction (a test's global
// fixture) may still hold the library.
struct Cache {
  // Guards folders and is held through a whole load, so two threads asking for the same folder
  // load it once.
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<Loaded>> folders;
};

Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

// The soldiers' materials, when the folder has them.
bool LoadMaterials(const std::string& contentDir, Loaded& slot, engine::content::ContentError* error) {
  const std::string file = contentDir + "/" + SoldierMaterials::kFile;
  // A folder without the file counts as success and leaves materials empty; only a file that can't
  // be read or parsed is a failure.
  if (!std::filesystem::exists(file)) return true;
  std::string text;
  if (!engine::content::ContentFiles::ReadText(file, &text, error)) return false;
  slot.materials = SoldierMaterials::Parse(text, file, error);
  return slot.materials.has_value();
}

}  // namespace

engine::content::TemplateLibrary* GameTemplates::Load(const std::string& contentDir,
                                                      engine::content::ContentError* error) {
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  // A null slot means the folder was not tried yet. The key is the string as given, so "content"
  // and "content/" would be two separate entries.
  std::unique_ptr<Loaded>& slot = cache.folders[contentDir];
  if (!slot) {
    slot = std::make_unique<Loaded>();
    RegisterGameComponents(slot->registry);
    slot->behaviours.Register<ShotgunReload>(ShotgunReload::kName);
    RegisterPresentationBehaviours(slot->behaviours);
    engine::content::ContentError e;
    // A folder without animation content (a test's) loads templates only.
    const bool anim = std::filesystem::is_directory(contentDir + "/anim");
    // The chain stops at the first failure, so e holds that step's fault and the later steps are
    // not run.
    if ((anim && !slot->animations.LoadFolder(contentDir + "/anim", &e)) ||
        !LoadMaterials(contentDir, *slot, &e) || !slot->library.LoadFolder(contentDir + "/templates", &e))
      slot->error = e;
  }
  // Reached on repeat calls too: the stored fault is copied out again without another load.
  if (slot->error) {
    if (error) *error = *slot->error;
    return nullptr;
  }
  return &slot->library;
}

namespace {
// The folder's animation content, once Load succeeded for it.
Loaded* Folder(const std::string& contentDir) {
  // Takes the mutex itself, so it must not be called with the lock held: std::mutex is not
  // recursive. Load has released it by the time Install gets here.
  Cache& cache = TheCache();
  std::lock_guard<std::mutex> lock(cache.mutex);
  auto it = cache.folders.find(contentDir);
  return it == cache.folders.end() || it->second->error ? nullptr : it->second.get();
}
}  // namespace

bool GameTemplates::Install(engine::World& world, const std::string& contentDir, std::string* error) {
  engine::content::ContentError e;
  engine::content::TemplateLibrary* library = Load(contentDir, &e);
  if (!library) {
    if (error) *error = e.ToString();
    return false;
  }
  // The world gets addresses inside the cached entry, which stay valid because entries live on the
  // heap and are not erased. Materials are set only when the folder has them.
  if (Loaded* folder = Folder(contentDir)) {
    world.Set<engine::anim::AnimationLibrary>(&folder->animations);
    world.Set<engine::anim::StateBehaviourRegistry>(&folder->behaviours);
    if (folder->materials) world.Set<SoldierMaterials>(&*folder->materials);
  }
  world.Set<engine::content::TemplateLibrary>(library);
  return true;
}

// The fallback library is returned but not set in the world, so a world without one comes through
// Load and its lock at each call.
const engine::content::TemplateLibrary& GameTemplates::For(engine::World& world) {
  if (const auto* library = world.Get<engine::content::TemplateLibrary>()) return *library;
  engine::content::ContentError e;
  const engine::content::TemplateLibrary* library = Load(kDefaultContentDir, &e);
  if (!library) {
    engine::Log::Error(e.ToString());
    throw std::runtime_error(e.ToString());
  }
  return *library;
}

}  // namespace game
