#pragma once
// The host's check of the positions an owning client reports for its
// soldier. Each direction (across the ground, up, down) has a budget of
// distance that grows at the fastest legitimate pace (running with the
// fastest perk, jumping or climbing, falling) up to a cap that absorbs
// updates bunched by network jitter; an accepted update spends the distance
// it moved. After a longer gap (a stalled host frame, whose queued updates
// arrive at once) the cap grows with the gap, up to `hitch` seconds of
// movement; what was saved is not cut back until it is spent. Times are the
// host's real clock, which a stalled frame does not hold back. A refused update leaves the anchor and the budgets as they were,
// so a client that keeps moving too fast stays refused.
#include "engine/core/MathTypes.h"

namespace game {

class MovementCheck {
 public:
  struct Limits {
    float horizontal = 12;  // metres per second: the fastest run with FasterMovement, and more
    float up = 10;          // a jump or a ladder climb
    float down = 60;        // a long fall
    float slack = 1.5f;     // metres on top of each budget
    float bunching = 0.5f;  // seconds of movement a budget may save up
    float hitch = 3;        // ... and after a gap this long, as long as the gap
  };

  MovementCheck() = default;
  explicit MovementCheck(Limits limits) : limits_(limits) {}

  // Accepts and anchors on a position reported at `now`, or refuses it.
  // The first position after Clear is always accepted.
  bool Accept(const engine::Vec3& position, double now);
  // Anchors without a check (the host moved the soldier itself).
  void Anchor(const engine::Vec3& position, double now);
  void Clear() { anchored_ = false; }
  bool anchored() const { return anchored_; }
  const engine::Vec3& lastAccepted() const { return position_; }

 private:
  Limits limits_;
  bool anchored_ = false;
  engine::Vec3 position_{0};
  double time_ = 0;
  float horizontalBudget_ = 0, upBudget_ = 0, downBudget_ = 0;
};

}  // namespace game
