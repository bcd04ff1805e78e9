/*
 * Restores a slot's ammunition from the template, discarding whatever was left.
 */
#include "game/weapons/GunInfo.h"

#include "game/weapons/Gun.h"

namespace game {

void GunInfo::Refill(const Gun& gunTemplate) {
  magBullets = gunTemplate.magSize;
  totalBullets = gunTemplate.maxBullets;
}

}  // namespace game
