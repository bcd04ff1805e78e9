#include "game/match/Scoreboard.h"

#include <algorithm>

#include "game/localisation/Translator.h"
#include "game/match/text/FeedText.h"

namespace game {

std::string Scoreboard::GenerateLeaderboardsText(const std::vector<ScoreboardRow>& rows,
                                                 const std::array<int, 2>& teamScores, int board) {
  std::string text;
  if (board == 0 || board == 1) {
    text += FeedText::DecorateName(Translator::PrepareTranslate("Team") + " " + std::to_string(board + 1), board);
    text += FeedText::DecorateServerText(": " + std::to_string(teamScores[static_cast<size_t>(board)]) + "\n\n");
  }
  std::vector<const ScoreboardRow*> listed;
  for (const ScoreboardRow& r : rows)
    if (board == kEverybody || r.team == board) listed.push_back(&r);
  // Equal kills keep the match order.
  std::stable_sort(listed.begin(), listed.end(),
                   [](const ScoreboardRow* a, const ScoreboardRow* b) { return a->kills > b->kills; });
  for (const ScoreboardRow* r : listed) {
    text += FeedText::DecorateName(r->name + ": ", r->team);
    text += std::to_string(r->kills * 10);
    text += "\n";
  }
  return text;
}

std::vector<std::string> Scoreboard::GenerateServerStats(const std::vector<ScoreboardRow>& rows,
                                                         const std::array<int, 2>& teamScores, GameMode mode) {
  if (mode == GameMode::FFA) return {GenerateLeaderboardsText(rows, teamScores, kEverybody)};
  return {GenerateLeaderboardsText(rows, teamScores, 0), GenerateLeaderboardsText(rows, teamScores, 1)};
}

}  // namespace game
