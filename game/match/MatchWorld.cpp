#include "game/match/MatchWorld.h"

#include <fstream>
#include <map>
#include <sstream>

#include "engine/content/MapDefinition.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/mapworld/MapColliders.h"
#include "engine/mapworld/MapNavMeshes.h"
#include "engine/nav/NavBuildProgressBar.h"
#include "engine/mapworld/MapGround.h"
#include "engine/nav/NavCrowd.h"
#include "engine/nav/NavMesh.h"
#include "game/bots/BotFactory.h"
#include "engine/nav/NavMeshCache.h"
#include "game/explosions/ExplosionRules.h"
#include "game/localisation/Translator.h"
#include "game/match/MatchVehicleHost.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/GameTemplates.h"
#include "game/soldier/SoldierFactory.h"
#include "game/vehicles/HMGProp.h"
#include "game/vehicles/TankBullet.h"
#include "game/vehicles/TankProp.h"
#include "game/world/GameController.h"
#include "game/world/SceneCatalog.h"

namespace game {

namespace {

// The layer table is shared by every world of the process: read it once.
bool LoadLayers(const std::string& contentDir, std::string* error) {
  static bool loaded = false;
  if (loaded) return true;
  std::ifstream in(contentDir + "/layers.json");
  std::stringstream text;
  text << in.rdbuf();
  std::string why;
  if (!in || !engine::Layers::LoadJson(text.str(), &why)) {
    if (error) *error = contentDir + "/layers.json: " + (why.empty() ? "cannot be read" : why);
    return false;
  }
  loaded = true;
  return true;
}

// A networked template made from the world's content templates.
engine::net::NetworkManager::Factory ContentTemplate(const std::string& name) {
  return [name](engine::World& w) -> engine::GameObject& {
    engine::GameObject* root = GameTemplates::For(w).Instantiate(name, w);
    if (!root) throw std::runtime_error("no template named '" + name + "'");
    return *root;
  };
}

// The map's mounted guns and vehicle markers, in the registry's record.
void AddPlacements(engine::World& w, engine::GameObject& root, const engine::content::MapDefinition& d, MapInfo& info) {
  engine::World::CreationScope scope(w);
  if (engine::Transform* hmgs = root.transform().Find("HMGs"))
    for (engine::Transform* h : hmgs->children()) {
      auto& prop = h->gameObject().AddComponent<HMGProp>();
      if (engine::Transform* equip = h->Find("EquipPoint")) prop.equipPoint = &equip->gameObject();
      info.hmgs.emplace_back(&prop);
    }
  if (engine::Transform* vehicles = root.transform().Find("Vehicles")) {
    size_t i = 0;
    for (engine::Transform* v : vehicles->children()) {
      auto& prop = v->gameObject().AddComponent<TankProp>();
      if (i < d.vehicles.size()) prop.tankType = d.vehicles[i].tankType;
      ++i;
      info.tanks.emplace_back(&prop);
    }
  }
}

}  // namespace

MatchWorld MatchWorld::Make(const MatchWorldOptions& options, std::string* error) {
  MatchWorld m;
  if (!LoadLayers(options.contentDir, error)) return m;
  engine::WorldConfig config;
  config.name = options.name;
  config.seed = options.seed;
  m.world = std::make_unique<engine::World>(config);
  engine::World& w = *m.world;
  // The player is built from the templates of the same content folder.
  if (!GameTemplates::Install(w, options.contentDir, error)) {
    m.world.reset();
    return m;
  }
  // Console texts are shown in English whatever the machine's language.
  m.translator = &Translator::Install(w, options.contentDir, [] { return std::string("English"); });
  {
    engine::World::CreationScope scope(w);
    m.prefs = &w.CreateObject("MyPlayerPrefs").AddComponent<MyPlayerPrefs>();
    m.prefs->dataFolder = options.dataDir;
  }
  {
    engine::World::CreationScope scope(w);
    m.manager = &w.CreateObject("NetworkManager").AddComponent<MultiplayerManager>();
  }
  m.manager->RegisterTemplate(SoldierFactory::kPlayerTemplate, SoldierFactory::CreatePlayer);
  m.manager->playerTemplate = SoldierFactory::kPlayerTemplate;
  m.manager->RegisterTemplate(BotFactory::kBotTemplate, BotFactory::CreateBot);
  m.manager->botTemplate = BotFactory::kBotTemplate;
  // The vehicles, indexed by TankType, from the content templates.
  m.manager->vehicleTemplates = {"Sherman", "Mustang"};
  for (const std::string& t : m.manager->vehicleTemplates) m.manager->RegisterTemplate(t, ContentTemplate(t));
  w.Set<VehicleHost>(&w.Emplace<MatchVehicleHost>(*m.manager));
  if (options.configure) options.configure(*m.manager);
  // The physics world comes first: a map's colliders join it when the map
  // is switched on, and leave it when it is switched off.
  if (options.physics) m.physics = &w.Emplace<engine::PhysicsWorld>(w, options.physicsSettings);

  const bool buildNavigation = options.navigation && !options.navMeshes;
  std::vector<engine::content::MapDefinition> navInputs;
  auto suns = std::make_shared<std::map<std::string, engine::Vec3>>();
  SceneCatalogOptions catalog;
  catalog.contentDir = options.contentDir;
  catalog.onlyMaps = options.onlyMaps;
  catalog.onMap = [&](engine::GameObject& root, const engine::content::MapDefinition& d, MapInfo& info) {
    if (options.physics) engine::MapColliders::Attach(root, d);
    AddPlacements(w, root, d, info);
    (*suns)[d.id] = d.look.sunDirection;
    if (buildNavigation) navInputs.push_back(d);
  };
  m.registry = SceneCatalog::Build(w, catalog, error);
  if (!m.registry) {
    m.world.reset();
    return m;
  }
  // The registry's throwables are made on every machine: networked
  // templates of the same names.
  for (const engine::content::TemplateRef* t : {&m.registry->grenadeTemplate, &m.registry->flashbangTemplate})
    if (!t->name.empty()) m.manager->RegisterTemplate(t->name, ContentTemplate(t->name));
  for (const char* shell : {TankBullet::kTankShellTemplate, TankBullet::kPlaneShellTemplate})
    if (GameTemplates::For(w).Find(shell)) m.manager->RegisterTemplate(shell, ContentTemplate(shell));
  ExplosionRules::Install(w);

  if (buildNavigation) {
    auto meshes = std::make_shared<engine::MapNavMeshes>();
    engine::NavMeshCache cache(options.navCacheDir);
    // The bar shows once a mesh is built, not while cached ones are read.
    engine::NavBuildProgressBar bar;
    auto progress = [&](float f) {
      if (options.navProgressBar && meshes->building()) bar(f);
    };
    std::string why;
    if (!meshes->Load(navInputs, cache, progress, &why)) {
      if (error) *error = "navigation: " + why;
      m.world.reset();
      return m;
    }
    m.navMeshes = std::move(meshes);
  } else if (options.navigation) {
    m.navMeshes = options.navMeshes;
  }

  std::shared_ptr<engine::MapNavMeshes> nav = m.navMeshes;
  GameController* gc = m.registry;
  // The crowd walks the bots over the current map's mesh, standing them on
  // the real ground where the physics world knows it.
  engine::NavCrowd* crowd = nullptr;
  if (nav) {
    crowd = &w.Emplace<engine::NavCrowd>(w, nullptr);
    // Steering thirty times a second is plenty for soldiers walking at 3 to
    // 5 m/s; between its steps they glide on, so they move every frame.
    crowd->SetUpdateInterval(1.0f / 30);
    if (m.physics) crowd->SetGroundHeight(engine::MapGround(*m.physics));
  }
  gc->mapChanged = [&w, gc, nav, suns, crowd](const MapInfo& map) {
    if (nav) {
      const std::shared_ptr<engine::NavMesh> mesh = nav->For(map.mapId);
      w.Set<engine::NavMesh>(mesh.get());  // the meshes outlive the world's use of them
      if (crowd) crowd->SetNavMesh(mesh);
      if (!mesh) engine::Log::Warning("map '" + map.mapId + "' has no navigation mesh");
    }
    auto sun = suns->find(map.mapId);
    if (engine::GameObject* light = gc->mainLight.get(); light && sun != suns->end())
      light->transform().SetRotation(engine::math::LookRotation(engine::math::Normalized(sun->second)));
  };
  // The registry applied the menu's map while it was made.
  if (!gc->map.mapId.empty()) gc->mapChanged(gc->map);
  return m;
}

}  // namespace game
