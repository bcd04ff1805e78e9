/*
 * Builds the scoreboard texts from rows of soldiers and the two team scores. The public functions
 * lead to WriteLeaderboardsText, which filters the rows for one board, sorts them by kills and
 * appends one coloured line per soldier. The returning versions supply fresh buffers;
 * WriteServerStats uses the caller's. The listed pointers refer into rows, so they hold only until
 * that vector changes.
 */
#include "game/match/Scoreboard.h"

#include <algorithm>
#include <charconv>

#include "game/localisation/Translator.h"
#include "game/match/text/FeedText.h"

namespace game {

std::string Scoreboard::GenerateLeaderboardsText(const std::vector<ScoreboardRow>& rows,
                                                 const std::array<int, 2>& teamScores, int board) {
  std::string text;
  std::vector<const ScoreboardRow*> listed;
  WriteLeaderboardsText(rows, teamScores, board, &text, &listed);
  return text;
}

void Scoreboard::WriteLeaderboardsText(const std::vector<ScoreboardRow>& rows, const std::array<int, 2>& teamScores,
                                       int board, std::string* text, std::vector<const ScoreboardRow*>* listed) {
  text->clear();
  char number[16];
  // Returns a view into number, so each result must be copied out before the next call overwrites
  // it; no piece list below holds two. An int needs at most 11 characters, so 16 suffice.
  auto digits = [&number](int v) {
    const auto r = std::to_chars(number, number + sizeof number, v);
    return std::string_view(number, static_cast<std::size_t>(r.ptr - number));
  };
  // The board for everybody has no heading. Team 0 is shown as 1 and team 1 as 2.
  if (board == 0 || board == 1) {
    FeedText::AppendName(text, {Translator::PrepareTranslate("Team"), " ", digits(board + 1)}, board);
    FeedText::AppendServerText(text, {": ", digits(teamScores[static_cast<size_t>(board)]), "\n\n"});
  }
  listed->clear();
  for (const ScoreboardRow& r : rows)
    if (board == kEverybody || r.team == board) listed->push_back(&r);
  // Equal kills keep the match order (the rows' order in memory).
  std::sort(listed->begin(), listed->end(), [](const ScoreboardRow* a, const ScoreboardRow* b) {
    return a->kills != b->kills ? a->kills > b->kills : a < b;
  });
  for (const ScoreboardRow* r : *listed) {
    FeedText::AppendName(text, {r->name, ": "}, r->team);
    *text += digits(r->kills * 10);
    *text += "\n";
  }
}

std::vector<std::string> Scoreboard::GenerateServerStats(const std::vector<ScoreboardRow>& rows,
                                                         const std::array<int, 2>& teamScores, GameMode mode) {
  std::vector<std::string> boards;
  std::vector<const ScoreboardRow*> listed;
  WriteServerStats(rows, teamScores, mode, &boards, &listed);
  return boards;
}

void Scoreboard::WriteServerStats(const std::vector<ScoreboardRow>& rows, const std::array<int, 2>& teamScores,
                                  GameMode mode, std::vector<std::string>* boards,
                                  std::vector<const ScoreboardRow*>* listed) {
  if (mode == GameMode::FFA) {
    // Drops a second board left over from a team mode.
    boards->resize(1);
    WriteLeaderboardsText(rows, teamScores, kEverybody, &(*boards)[0], listed);
    return;
  }
  boards->resize(2);
  for (int team = 0; team < 2; ++team)
    WriteLeaderboardsText(rows, teamScores, team, &(*boards)[static_cast<size_t>(team)], listed);
}

}  // namespace game
