/*
 * Keeps one process-wide flag, initially false, that all flashbangs share.
 */
#include "game/weapons/Flashbang.h"

namespace game {

bool& Flashbang::ExplosionNoticeShown() const {
  static bool shown = false;
  return shown;
}

}  // namespace game
