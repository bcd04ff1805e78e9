/*
 * Activates the listed objects once; later enables return early and leave their state alone.
 */
#include "game/world/GameMap.h"

namespace game {

void GameMap::OnEnable() {
  if (turnedOn_) return;
  turnedOn_ = true;
  for (const auto& o : turnOnIfEnabled)
    if (auto* obj = o.get()) obj->SetActive(true);
}

}  // namespace game
