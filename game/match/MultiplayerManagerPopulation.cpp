#include "game/match/MultiplayerManager.h"

namespace game {

// Bots, vehicles, survival waves and the lobby announcement come with their
// own modules; until then a match holds only its human players.
void MultiplayerManager::AddBots() {}
void MultiplayerManager::AddTanks() {}
engine::Routine MultiplayerManager::SurvivalWaves() { co_return; }
void MultiplayerManager::StartLobbyAnnouncement() {}
void MultiplayerManager::AlertBotsTo(MultiplayerSoldier&) {}

}  // namespace game
