/*
 * Loads the layer table, maps, guns and templates in turn, and prints a line of names for each of
 * the last three. A failed step is logged and clears the result, but the next steps still run, so
 * one run can show faults in several parts.
 */
#include "apps/tarnova-server/ContentReport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/content/MapLoader.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "game/soldier/GameTemplates.h"
#include "game/weapons/GunCatalog.h"

namespace server {

bool PrintContentReport(const std::string& contentDir, std::ostream& out) {
  bool ok = true;
  {
    std::ifstream in(contentDir + "/layers.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    // When the file cannot be opened, LoadJson is skipped and error stays empty, which selects the
    // "cannot be read" text.
    if (!in || !engine::Layers::LoadJson(text.str(), &error)) {
      engine::Log::Error(contentDir + "/layers.json: " + (error.empty() ? "cannot be read" : error));
      ok = false;
    }
  }
  std::vector<engine::content::MapDefinition> maps;
  engine::content::ContentError error;
  if (!engine::content::MapLoader::LoadFolder(contentDir + "/maps", &maps, &error)) {
    engine::Log::Error(error.ToString());
    ok = false;
  }
  out << "maps:";
  // A small map with 12 spawn points prints as "warehouse (small, 12 spawn points)".
  for (const auto& m : maps) out << " " << m.id << (m.isBigMap ? " (big," : " (small,") << " " << m.spawnpoints.size()
                                 << " spawn points)";
  out << "\n";

  game::GunCatalog guns;
  if (!guns.LoadFolder(contentDir + "/guns", &error)) {
    engine::Log::Error(error.ToString());
    ok = false;
  }
  out << "guns:";
  for (const auto& g : guns.guns()) out << " " << g.gunId;
  out << "\n";

  // Loaded and checked with every component type, as the match will use them.
  out << "templates:";
  if (const engine::content::TemplateLibrary* templates = game::GameTemplates::Load(contentDir, &error)) {
    for (const auto& n : templates->Names()) out << " " << n;
  } else {
    engine::Log::Error(error.ToString());
    ok = false;
  }
  out << "\n";
  return ok;
}

}  // namespace server
