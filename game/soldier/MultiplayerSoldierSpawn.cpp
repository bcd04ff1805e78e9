/*
 * Chooses where a soldier enters the match and produces the text of its name on the server. A
 * spawn gathers enemy positions and spawn points into spawnScratch_, lets SpawnPointChooser pick
 * one, then moves the pick onto the navigation mesh. Both spawn methods refill the same scratch
 * points, so a list collected by one does not outlast a call to the other.
 */
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/nav/NavMesh.h"
#include "game/localisation/Translator.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/soldier/SoldierMatch.h"
#include "game/soldier/SpawnPointChooser.h"
#include "game/world/GameController.h"

namespace game {

engine::Vec3 MultiplayerSoldier::FindSpawnpoint() {
  if (!isServer()) {
    engine::Log::ServerNotActive("Vec3 MultiplayerSoldier::FindSpawnpoint()");
    return engine::Vec3(0);
  }
  GameController* gc = GameController::instance(world());
  SoldierMatch* m = match();
  if (!gc || !gc->spawnpointParent || !m) return transform().position();
  SpawnScratch& scratch = spawnScratch_;
  std::vector<MultiplayerSoldier*>& soldiers = scratch.soldiers;
  m->CollectPlayersAndBots(&soldiers);
  scratch.enemies.clear();
  for (MultiplayerSoldier* s : soldiers)
    if (s && s != this && s->team != team && !s->dying) scratch.enemies.push_back(s->transform().position());
  SpawnPointChooser::Collect(gc->spawnpointParent->transform(), &scratch.points);
  // The count covers the whole collected list, not just enemies: with 8 soldiers listed, 3 of them
  // opponents not dying, Choose gets 8 and three positions.
  const engine::Vec3 chosen =
      SpawnPointChooser::Choose(scratch.points, scratch.enemies, static_cast<int>(soldiers.size()),
                                static_cast<float>(gc->map.minimumRespawnDistance), world().random());
  // The host holds the navigation mesh: the point every machine is told is
  // already on it, so clients without a mesh place the soldier the same.
  if (const engine::NavMesh* nav = world().Get<engine::NavMesh>())
    if (auto onMesh = nav->NearestPoint(chosen, kNavigationSearchRadius)) return *onMesh;
  // Without a mesh, or with no mesh point within kNavigationSearchRadius, the spawn point is used
  // as chosen.
  return chosen;
}

// Unlike FindSpawnpoint, this ignores enemies and does not move the point onto the mesh.
engine::Vec3 MultiplayerSoldier::FindRandomSpawnpoint() {
  GameController* gc = GameController::instance(world());
  if (!gc || !gc->spawnpointParent) return engine::Vec3(0);
  SpawnPointChooser::Collect(gc->spawnpointParent->transform(), &spawnScratch_.points);
  return SpawnPointChooser::RandomPoint(spawnScratch_.points, world().random());
}

std::string MultiplayerSoldier::ServerNameText() const {
  Translator* t = Translator::Get(world());
  return t ? t->ServerUnpackTranslate(playerName.get()) : playerName.get();
}

// The view points into playerName or into *scratch and lasts only while that string is unchanged,
// so LoseHealth passes separate buffers for sender and victim.
std::string_view MultiplayerSoldier::FeedName(std::string* scratch) const {
  const std::string& name = playerName.get();
  if (name.find(Translator::kMarker) == std::string::npos) return name;
  *scratch = ServerNameText();
  return *scratch;
}

void MultiplayerSoldier::WriteServerNameText(std::string* out) const {
  const std::string& name = playerName.get();
  if (name.find(Translator::kMarker) == std::string::npos)
    out->assign(name);
  else
    *out = ServerNameText();
}

}  // namespace game
