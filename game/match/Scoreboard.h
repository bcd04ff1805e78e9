#pragma once
// The scoreboard texts the host sends: one board per team in team modes,
// one board for everybody in free-for-all.
#include <array>
#include <string>
#include <vector>

#include "game/world/types/GameMode.h"

namespace game {

struct ScoreboardRow {
  std::string name;  // translation markers already replaced on the host
  int team = 0;
  int kills = 0;
};

class Scoreboard {
 public:
  static constexpr int kEverybody = 2;

  // rows: every existing soldier in match order (players in join order,
  // then bots). board: 0 or 1 for a team, kEverybody for all soldiers.
  static std::string GenerateLeaderboardsText(const std::vector<ScoreboardRow>& rows,
                                              const std::array<int, 2>& teamScores, int board);
  // One text in free-for-all, else the boards of team 0 and team 1.
  static std::vector<std::string> GenerateServerStats(const std::vector<ScoreboardRow>& rows,
                                                      const std::array<int, 2>& teamScores, GameMode mode);
  // The same texts written over `boards`, whose strings keep their capacity
  // from one kill to the next; `listed` is working space.
  static void WriteServerStats(const std::vector<ScoreboardRow>& rows, const std::array<int, 2>& teamScores,
                               GameMode mode, std::vector<std::string>* boards,
                               std::vector<const ScoreboardRow*>* listed);

 private:
  static void WriteLeaderboardsText(const std::vector<ScoreboardRow>& rows, const std::array<int, 2>& teamScores,
                                    int board, std::string* text, std::vector<const ScoreboardRow*>* listed);
};

}  // namespace game
