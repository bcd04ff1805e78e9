/*
 * Keeps a world's lookup tables for guns and maps and switches the current map. OnCreate publishes
 * the controller in the world, indexes the gun templates and, outside the menu, activates the
 * match's map. Because of that, gunTemplates, maps and isMenu must be filled before OnCreate runs.
 * Later gun lookups go through gunsDict, and map changes go through ChangeMap.
 */
#include "game/world/GameController.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/world/MatchMapId.h"

namespace game {

GameController* GameController::instance(engine::World& world) { return world.Get<GameController>(); }

bool GameController::IndexGuns(const std::vector<Gun*>& templates, std::map<std::string, Gun*>& guns,
                               std::map<std::string, engine::GameObject*>& objects, std::string* error) {
  bool ok = true;
  for (Gun* gun : templates) {
    if (!gun) continue;
    const std::string& id = gun->GetGunId();
    // The maps are not cleared here, so an id already present from the caller counts as a
    // duplicate too.
    if (guns.count(id) != 0) {
      // ok is still true only at the first duplicate, so later ones do not overwrite the message.
      // Indexing goes on, and the remaining templates stay usable.
      if (ok && error)
        *error = "duplicate gun id '" + id + "' in the gun catalog (templates '" +
                 guns[id]->gameObject().name() + "' and '" + gun->gameObject().name() + "')";
      ok = false;
      continue;
    }
    guns.emplace(id, gun);
    objects.emplace(id, &gun->gameObject());
  }
  return ok;
}

void GameController::OnCreate() {
  world().Set<GameController>(this);
  gunsDict.clear();
  gunTemplatesById.clear();
  if (!IndexGuns(gunTemplates, gunsDict, gunTemplatesById, &catalogError_))
    engine::Log::Error(catalogError_);
  if (!isMenu) {
    auto* match = world().Get<MatchMapId>();
    // The conditional yields a copy of the id, so SetMatchMapId inside ChangeMap cannot alter the
    // string being compared.
    ChangeMap(match ? match->GetMatchMapId() : std::string());
  }
}

void GameController::OnDestroy() {
  if (world().Get<GameController>() == this) world().Set<GameController>(nullptr);
}

void GameController::ChangeMap(const std::string& mapId) {
  if (auto* match = world().Get<MatchMapId>()) match->SetMatchMapId(mapId);
  // Switch the others off first so that only one map is ever active.
  const MapInfo* chosen = nullptr;
  for (const MapInfo& m : maps) {
    if (m.mapId == mapId) {
      if (!chosen) chosen = &m;
      continue;
    }
    if (auto* o = m.mapObject.get()) o->SetActive(false);
  }
  // An id that matches no entry leaves the listed maps off, keeps the previous map and
  // spawnpointParent, and skips mapChanged.
  if (!chosen) return;
  spawnpointParent = chosen->spawnpointParent;
  map = *chosen;
  if (auto* o = chosen->mapObject.get()) o->SetActive(true);
  // Runs last, so the callback finds the record, spawn points and scene object already switched.
  if (mapChanged) mapChanged(map);
}

// Only picks an id; the caller has to pass it to ChangeMap. With big maps A and B, small map C and
// A current, B is the sole candidate.
std::string GameController::FindNewMap() {
  std::vector<const MapInfo*> candidates;
  for (const MapInfo& m : maps)
    if (m.mapId != map.mapId && m.isBigMap == map.isBigMap) candidates.push_back(&m);
  if (candidates.empty()) {
    engine::Log::Warning("no other map of the same size as '" + map.mapId + "': the map stays");
    return map.mapId;
  }
  return candidates[world().random().Index(static_cast<int>(candidates.size()))]->mapId;
}

const std::string* GameController::GetGunSpriteFromIdAndSkin(const std::string& id) const {
  return gunImages.Find(id);
}

Gun* GameController::FindGun(const std::string& gunId) const {
  auto it = gunsDict.find(gunId);
  if (it == gunsDict.end()) {
    engine::Log::Error("gun id '" + gunId + "' is not in the gun catalog");
    return nullptr;
  }
  return it->second;
}

engine::GameObject* GameController::InstantiateGun(const std::string& gunId, engine::GameObject* parent) const {
  Gun* t = FindGun(gunId);
  if (!t) return nullptr;
  // gunFactory is an empty std::function until set, and calling it then would throw.
  if (!gunFactory) {
    engine::Log::Error("no gun factory: cannot create gun '" + gunId + "'");
    return nullptr;
  }
  return gunFactory(*t, parent);
}

}  // namespace game
