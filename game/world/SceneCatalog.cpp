/*
 * Assembles a playable scene registry from content files. Build loads map definitions and guns,
 * makes a scene tree and record for each selected map, creates the gun templates, and then moves
 * everything into a new GameController. The order matters because the controller's OnCreate reads
 * those lists. A failure returns nullptr at once, and objects already created stay in the world.
 */
#include "game/world/SceneCatalog.h"

#include <algorithm>

#include "engine/content/MapLoader.h"
#include "engine/content/MapSceneBuilder.h"
#include "engine/content/TemplateLibrary.h"
#include "engine/core/Log.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunCatalog.h"
#include "game/world/GameController.h"
#include "game/world/GameMap.h"

namespace game {

namespace {

// The registry's effect and throwable templates, by template name.
void SetTemplates(GameController& gc, const engine::content::TemplateLibrary* library) {
  // Without a library the references keep their default state and no warning is logged.
  if (!library) return;
  const std::pair<engine::content::TemplateRef*, const char*> refs[] = {
      {&gc.bulletHoleTemplate, "BulletHole"},
      {&gc.bulletImpactTemplate, "BulletImpact"},
      {&gc.grenadeTemplate, "Grenade"},
      {&gc.grenadeExplosionTemplate, "GrenadeExplosion"},
      {&gc.planeExplosionTemplate, "PlaneExplosion"},
      {&gc.flashbangTemplate, "Flashbang"},
      {&gc.flashbangExplosionTemplate, "FlashbangExplosion"},
  };
  for (const auto& [ref, name] : refs) {
    if (library->Find(name))
      *ref = library->Ref(name);
    else
      engine::Log::Warning(std::string("no template '") + name + "' in the content: the registry has none");
  }
}

}  // namespace

GameController* SceneCatalog::Build(engine::World& world, const SceneCatalogOptions& options, std::string* error) {
  engine::content::ContentError contentError;
  std::vector<engine::content::MapDefinition> definitions;
  if (!engine::content::MapLoader::LoadFolder(options.contentDir + "/maps", &definitions, &contentError)) {
    if (error) *error = contentError.ToString();
    return nullptr;
  }
  auto& guns = world.Emplace<GunCatalog>();
  if (!guns.LoadFolder(options.contentDir + "/guns", &contentError)) {
    if (error) *error = contentError.ToString();
    return nullptr;
  }

  std::vector<MapInfo> maps;
  for (const auto& d : definitions) {
    // The filter runs after loading, so a bad file fails the build even for a map that is not
    // selected.
    if (!options.onlyMaps.empty() &&
        std::find(options.onlyMaps.begin(), options.onlyMaps.end(), d.id) == options.onlyMaps.end())
      continue;
    engine::GameObject& root = engine::content::MapSceneBuilder::Build(world, d, false);
    {
      engine::World::CreationScope scope(world);
      root.AddComponent<GameMap>().mapId = d.id;
    }
    MapInfo m = MapInfo::FromDefinition(d);
    m.mapObject = &root;
    if (auto* t = root.transform().Find("Spawnpoints")) m.spawnpointParent = &t->gameObject();
    if (auto* t = root.transform().Find("LobbyCameraAnchor")) m.lobbyCameraAnchor = &t->gameObject();
    // One selected map without spawn points fails the whole build. The group may be absent or have
    // no children; both count.
    if (!m.spawnpointParent || m.spawnpointParent->transform().childCount() == 0) {
      if (error) *error = d.sourceFile + ": map '" + d.id + "' has no spawn point";
      return nullptr;
    }
    // The record is passed by reference before it is moved into the list, so what the callback
    // adds to it, such as hmgs or tanks, reaches the controller.
    if (options.onMap) options.onMap(root, d, m);
    maps.push_back(std::move(m));
  }
  // A menu may run without maps; a match may not.
  if (maps.empty() && !options.isMenu) {
    if (error) *error = options.contentDir + "/maps: no map to play";
    return nullptr;
  }

  engine::GameObject& registry = world.CreateObject("GameController");
  engine::GameObject& templates = world.CreateObject("GunTemplates", &registry);
  std::vector<Gun*> gunTemplates = guns.CreateTemplates(world, &templates);
  engine::GameObject& lobbyCamera = world.CreateObject("LobbyCamera", &registry);
  engine::GameObject& sun = world.CreateObject("Sun", &registry);

  // This scope lasts until Build returns and so covers both AddComponent and the assignments after
  // it. GameController::OnCreate needs isMenu, maps and gunTemplates, so keep those assignments
  // inside it.
  engine::World::CreationScope scope(world);
  auto& gc = registry.AddComponent<GameController>();
  gc.isMenu = options.isMenu;
  gc.maps = std::move(maps);
  gc.lobbyCamera = &lobbyCamera;
  gc.teamColors = {"team_blue", "team_red", "team_green", "team_yellow", "team_purple", "team_orange"};
  gc.gunTemplates = std::move(gunTemplates);
  gc.mainLight = &sun;
  // One picture per gun and offered skin, named after its key.
  for (const GunDefinition& g : guns.guns())
    for (std::int32_t skin : g.skins) {
      // The two vectors are parallel: each key is pushed together with its picture name. For a gun
      // id "rifle" and skin 3 the key is "rifle_3" and the picture "gun_rifle_3".
      gc.gunImages.gunIdAndSkin.push_back(GunImages::Key(g.gunId, skin));
      gc.gunImages.gunImages.push_back("gun_" + gc.gunImages.gunIdAndSkin.back());
    }
  SetTemplates(gc, world.Get<engine::content::TemplateLibrary>());
  GunCatalog* catalog = &guns;
  // The lambda outlives this function, so it captures a pointer to the catalog emplaced in the
  // world, not a local. It builds the new gun from the definition found by the template's id, and
  // returns nullptr if there is none.
  gc.gunFactory = [catalog](const Gun& t, engine::GameObject* parent) -> engine::GameObject* {
    const GunDefinition* d = catalog->Find(t.GetGunId());
    return d ? &GunCatalog::Create(t.gameObject().world(), *d, parent).gameObject() : nullptr;
  };
  return &gc;
}

}  // namespace game
