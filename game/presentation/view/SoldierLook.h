#pragma once
// The visible soldier under a soldier object: a SoldierModel under the
// soldier's body object ("Model/Body"), so hiding the body (death, a vehicle
// seat) hides it, in its team's colours, juggernaut look and the shape of the
// gun it holds. The parts keep SoldierModel's names (Soldier/Body,
// Body/Head, Body/RightArm, Body/LeftArm, RightLeg, LeftLeg, Body/GunHold)
// for animation clips to pose. The local player's own body is hidden from
// its own camera and it gets the head camera instead.
#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/render/GunModel.h"
#include "engine/render/SoldierModel.h"

namespace game {

class MatchView;
class SoldierAnimator;
struct GunStats;

class SoldierLook : public engine::Component {
 public:
  MatchView* view = nullptr;
  SoldierAnimator* animator = nullptr;

  // The model shape that shows a gun of these statistics.
  static engine::render::GunShape ShapeOf(const GunStats& gun);

  const engine::render::SoldierParts& parts() const { return parts_; }

  void OnStart() override;
  void OnLateUpdate() override;

 private:
  void Refresh();

  engine::render::SoldierParts parts_;
  int team_ = -1;
  bool juggernaut_ = false;
  int shape_ = -1;
  bool wasDead_ = false;
  bool ownBody_ = false;
};

}  // namespace game
