#include "game/match/MultiplayerManager.h"
#include "game/match/Scoreboard.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/world/types/GameMode.h"

namespace game {

const std::vector<std::string>& MultiplayerManager::GenerateServerStats() const {
  // Rebuilt at every kill over the same buffers, so a steady match builds
  // its boards without allocating.
  CollectPlayersAndBots(&stats_.soldiers);
  std::size_t n = 0;
  for (MultiplayerSoldier* s : stats_.soldiers) {
    if (!s) continue;
    if (n == stats_.rows.size()) stats_.rows.emplace_back();
    ScoreboardRow& row = stats_.rows[n++];
    s->WriteServerNameText(&row.name);
    row.team = s->team;
    row.kills = s->kills;
  }
  stats_.rows.resize(n);
  Scoreboard::WriteServerStats(stats_.rows, {teamScores[0], teamScores[1]}, static_cast<GameMode>(gameMode),
                               &stats_.boards, &stats_.listed);
  return stats_.boards;
}

}  // namespace game
