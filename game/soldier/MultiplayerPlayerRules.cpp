#include "game/soldier/MultiplayerPlayer.h"

namespace game {

// Death, the first spawn, class and team changes, throws, healing and the
// experience per kill are the rules of their own modules; until they are in
// place the commands that reach them change nothing.
void MultiplayerPlayer::ServerKillPlayer(bool, std::string, std::int32_t, std::int32_t) {}
void MultiplayerPlayer::ServerChooseSpawnpoint() {}
void MultiplayerPlayer::ServerChangeTeam() {}
void MultiplayerPlayer::ServerThrow(bool) {}
void MultiplayerPlayer::TryChangeClass(std::int32_t, bool) {}
void MultiplayerPlayer::ServerHealing() {}
void MultiplayerPlayer::TurnKillsIntoExperience() {}

}  // namespace game
