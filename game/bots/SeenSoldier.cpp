/*
 * Resolves a detected object, through the root of its hierarchy, to the soldier there or to a
 * vehicle's occupant, and otherwise to null.
 */
#include "game/bots/SeenSoldier.h"

#include "engine/core/Transform.h"
#include "game/soldier/MultiplayerSoldier.h"
#include "game/vehicles/TankController.h"

namespace game {

MultiplayerSoldier* SoldierSeenIn(engine::GameObject& seen) {
  engine::GameObject& root = seen.transform().root()->gameObject();
  if (auto* s = root.GetComponent<MultiplayerSoldier>()) return s;
  if (auto* tank = root.GetComponent<TankController>()) return tank->occupant;
  return nullptr;
}

}  // namespace game
