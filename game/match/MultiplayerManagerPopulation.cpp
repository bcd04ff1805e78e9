#include "game/match/MultiplayerManager.h"

namespace game {

// Bots, vehicles, survival waves and the lobby announcement come with their
// own modules; until then a match holds only its human players.
void MultiplayerManager::AddBots() {}
void MultiplayerManager::AddTanks() {}
engine::Routine MultiplayerManager::SurvivalWaves() { co_return; }
void MultiplayerManager::StartLobbyAnnouncement() {}
void MultiplayerManager::AlertBotsTo(MultiplayerSoldier&) {}
// With bots: every existing bot of another team without a target goes toward
// the shooter when its gun's detection range (at least 20 m) reaches it, or
// in survival whatever the distance; after a knife strike only in survival.
void MultiplayerManager::AlertBotsToShot(MultiplayerSoldier&) {}
void MultiplayerManager::AlertBotsToMelee(MultiplayerSoldier&) {}

}  // namespace game
