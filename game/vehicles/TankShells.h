#pragma once
// Where a vehicle's gun hands over its shell: one shell leaves the muzzle at
// `position` along `rotation`, credited to `sender`.
#include "engine/core/MathTypes.h"

namespace game {

class MultiplayerSoldier;
class TankController;

class TankShells {
 public:
  static void Fire(TankController& vehicle, MultiplayerSoldier* sender, const engine::Vec3& position,
                   const engine::Quat& rotation);
};

}  // namespace game
