/*
 * Assembles a match world in a fixed order: layer table, world, templates, translator,
 * preferences, match manager and finally the scene catalogue. A failure in the layers, templates
 * or catalogue gives back a result without a world, so callers must test world before using
 * anything else. The preferences and manager pointers refer to objects created in that world.
 */
#include "apps/tarnova-server/MatchWorld.h"

#include <fstream>
#include <sstream>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "game/localisation/Translator.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/GameTemplates.h"
#include "game/soldier/SoldierFactory.h"
#include "game/world/SceneCatalog.h"

namespace server {

namespace {

// The layer table is shared by every world of the process: read it once.
bool LoadLayers(const std::string& contentDir, std::string* error) {
  // Set only after a successful load, so a failed read is tried again on the next call. After a
  // success the first table stays, even if a later call names another content folder.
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

}  // namespace

MatchWorld MakeMatchWorld(const MatchWorldOptions& options, std::string* error) {
  MatchWorld m;
  if (!LoadLayers(options.contentDir, error)) return m;
  engine::WorldConfig config;
  config.name = options.name;
  config.seed = options.seed;
  m.world = std::make_unique<engine::World>(config);
  engine::World& w = *m.world;
  // The player is built from the templates of the same content folder.
  if (!game::GameTemplates::Install(w, options.contentDir, error)) {
    m.world.reset();
    return m;
  }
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
  // Runs once the manager exists but before the catalogue is built, so the caller's match settings
  // are already in place for the steps that follow.
  if (options.configure) options.configure(*m.manager);
  game::SceneCatalogOptions catalog;
  catalog.contentDir = options.contentDir;
  catalog.onlyMaps = options.onlyMaps;
  m.registry = game::SceneCatalog::Build(w, catalog, error);
  if (!m.registry) m.world.reset();
  return m;
}

}  // namespace server
