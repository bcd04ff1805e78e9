#pragma once
// Writes what happens in a match to the log as plain text: the clock's phase
// changes and its countdown every ten seconds, players joining and leaving,
// every feed message the server adds, and in survival each wave and lost
// series; with logHits, every hit that takes health off a soldier.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace server {

class MatchLog : public engine::Component {
 public:
  bool logHits = false;

  void OnStart() override;
  void OnUpdate() override;

 private:
  enum class Phase { None, Waiting, Game, Intermission };
  Phase phase_ = Phase::None;
  int lastLoggedSecond_ = -1;
  std::size_t lastPlayers_ = 0;
  int lastWave_ = -2;  // survival wave last logged (-1: a lost series)
  std::map<std::uint32_t, double> health_;  // by network id, for logHits
};

}  // namespace server
