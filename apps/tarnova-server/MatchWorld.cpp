#include "apps/tarnova-server/MatchWorld.h"

#include "game/localisation/Translator.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/SoldierFactory.h"
#include "game/world/SceneCatalog.h"

namespace server {

MatchWorld MakeMatchWorld(const MatchWorldOptions& options, std::string* error) {
  MatchWorld m;
  engine::WorldConfig config;
  config.name = options.name;
  config.seed = options.seed;
  m.world = std::make_unique<engine::World>(config);
  engine::World& w = *m.world;
  // Console texts are shown in English whatever the machine's language.
  m.translator = &game::Translator::Install(w, options.contentDir, [] { return std::string("English"); });
  {
    engine::World::CreationScope scope(w);
    m.prefs = &w.CreateObject("MyPlayerPrefs").AddComponent<game::MyPlayerPrefs>();
    m.prefs->dataFolder = options.dataDir;
  }
  {
    engine::World::CreationScope scope(w);
    m.manager = &w.CreateObject("NetworkManager").AddComponent<game::MultiplayerManager>();
  }
  m.manager->RegisterTemplate(game::SoldierFactory::kPlayerTemplate, game::SoldierFactory::CreatePlayer);
  m.manager->playerTemplate = game::SoldierFactory::kPlayerTemplate;
  if (options.configure) options.configure(*m.manager);
  game::SceneCatalogOptions catalog;
  catalog.contentDir = options.contentDir;
  catalog.onlyMaps = options.onlyMaps;
  m.registry = game::SceneCatalog::Build(w, catalog, error);
  if (!m.registry) m.world.reset();
  return m;
}

}  // namespace server
