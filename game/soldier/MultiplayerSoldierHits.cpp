#include "game/soldier/MultiplayerSoldier.h"

namespace game {

// Rays, rewinding and damage belong to the hit detection; until it is in
// place a shot or a stab hits nothing.
bool MultiplayerSoldier::ServerShootBullet(float, double, bool, std::int32_t, MultiplayerSoldier*, float, float,
                                           bool) {
  return false;
}

bool MultiplayerSoldier::ServerMelee(double, MultiplayerSoldier*) { return false; }

}  // namespace game
