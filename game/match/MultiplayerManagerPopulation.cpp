#include "game/match/MultiplayerManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace game {

using engine::Log;

// Bots, vehicles, survival waves and the lobby announcement come with their
// own modules; until then a match holds only its human players, and each of
// these says once per world that it is not available yet.
void MultiplayerManager::AddBots() {
  if (blueBotCount > 0 || redBotCount > 0) Log::NotAvailable(world(), "Bots");
}

void MultiplayerManager::AddTanks() { Log::NotAvailable(world(), "Vehicles"); }

engine::Routine MultiplayerManager::SurvivalWaves() {
  Log::NotAvailable(world(), "Survival waves");
  co_return;
}

void MultiplayerManager::StartLobbyAnnouncement() {
  Log::NotAvailable(world(), "The lobby announcement");
}

void MultiplayerManager::AlertBotsTo(MultiplayerSoldier&) { Log::NotAvailable(world(), "Bot alerts"); }

// With bots: every existing bot of another team without a target goes toward
// the shooter when its gun's detection range (at least 20 m) reaches it, or
// in survival whatever the distance; after a knife strike only in survival.
void MultiplayerManager::AlertBotsToShot(MultiplayerSoldier&) { Log::NotAvailable(world(), "Bot alerts"); }
void MultiplayerManager::AlertBotsToMelee(MultiplayerSoldier&) { Log::NotAvailable(world(), "Bot alerts"); }

}  // namespace game
