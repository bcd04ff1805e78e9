#pragma once
// One gun slot of a soldier: the gun and its fitting, and the slot's
// ammunition, which it keeps while the other slot's gun is held.
#include <cstdint>
#include <string>

#include "engine/core/Handle.h"

namespace game {

class Gun;

struct GunInfo {
  std::string gunId;
  std::int32_t attachment = 0;
  std::int32_t skin = 0;
  std::int32_t magBullets = 0;
  std::int32_t totalBullets = 0;
  engine::Handle<Gun> instantiatedGun;

  // Spawn fill: a full magazine and the template's reserve.
  void Refill(const Gun& gunTemplate);
};

}  // namespace game
