#pragma once
// The visible vehicle under a tank or plane object: a VehicleModel whose
// turret, barrel and propeller sit under the vehicle's own turning objects,
// so the controller's aiming and spinning move them. It wears its driver's
// team colour while occupied, bursts into flame when it blows up, and shells
// in flight and wrecks get their looks from the view's scan.
#include "engine/core/Component.h"
#include "engine/render/VehicleModel.h"

namespace game {

class MatchView;
class TankController;

class VehicleLook : public engine::Component {
 public:
  MatchView* view = nullptr;
  TankController* vehicle = nullptr;

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  engine::render::VehicleParts parts_;
  int team_ = -2;  // the colour worn; -1 unoccupied
  int blastsSeen_ = 0;
};

}  // namespace game
