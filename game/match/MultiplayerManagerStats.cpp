#include "game/match/MultiplayerManager.h"
#include "game/match/Scoreboard.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/world/types/GameMode.h"

namespace game {

std::vector<std::string> MultiplayerManager::GenerateServerStats() const {
  std::vector<ScoreboardRow> rows;
  rows.reserve(players.size() + bots.size());
  for (MultiplayerSoldier* s : GetPlayersAndBots())
    if (s) rows.push_back({s->ServerNameText(), s->team, s->kills});
  return Scoreboard::GenerateServerStats(rows, {teamScores[0], teamScores[1]}, static_cast<GameMode>(gameMode));
}

}  // namespace game
