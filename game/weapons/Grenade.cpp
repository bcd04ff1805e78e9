#include "game/weapons/Grenade.h"

namespace game {

bool& Grenade::ExplosionNoticeShown() const {
  static bool shown = false;
  return shown;
}

}  // namespace game
