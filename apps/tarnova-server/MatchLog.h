#pragma once
// Writes what happens in a match to the log as plain text: the clock's phase
// changes and its countdown every ten seconds, players joining and leaving,
// and every feed message the server adds.
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace server {

class MatchLog : public engine::Component {
 public:
  void OnStart() override;
  void OnUpdate() override;

 private:
  enum class Phase { None, Waiting, Game, Intermission };
  Phase phase_ = Phase::None;
  int lastLoggedSecond_ = -1;
  std::size_t lastPlayers_ = 0;
};

}  // namespace server
