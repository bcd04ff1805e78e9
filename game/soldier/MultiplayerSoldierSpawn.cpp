#include "engine/core/Log.h"
#include "engine/core/World.h"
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
  std::vector<engine::Vec3> enemies;
  const auto soldiers = m->GetPlayersAndBots();
  for (MultiplayerSoldier* s : soldiers)
    if (s && s != this && s->team != team && !s->dying) enemies.push_back(s->transform().position());
  return SpawnPointChooser::Choose(SpawnPointChooser::Collect(gc->spawnpointParent->transform()), enemies,
                                   static_cast<int>(soldiers.size()),
                                   static_cast<float>(gc->map.minimumRespawnDistance), world().random());
}

engine::Vec3 MultiplayerSoldier::FindRandomSpawnpoint() {
  GameController* gc = GameController::instance(world());
  if (!gc || !gc->spawnpointParent) return engine::Vec3(0);
  return SpawnPointChooser::RandomPoint(SpawnPointChooser::Collect(gc->spawnpointParent->transform()),
                                        world().random());
}

std::string MultiplayerSoldier::ServerNameText() const {
  Translator* t = Translator::Get(world());
  return t ? t->ServerUnpackTranslate(playerName.get()) : playerName.get();
}

}  // namespace game
