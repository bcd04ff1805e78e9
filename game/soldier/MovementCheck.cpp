/*
 * Checks reported positions against three distance budgets that refill with time. Accept works on
 * grown copies and stores them, with the new position and time, only when all three suffice;
 * Anchor sets the position unchecked and fills the budgets.
 */
#include "game/soldier/MovementCheck.h"

#include <algorithm>
#include <cmath>

namespace game {

bool MovementCheck::Accept(const engine::Vec3& position, double now) {
  if (!anchored_) {
    Anchor(position, now);
    return true;
  }
  // A clock that steps back counts as no time, so budgets do not shrink.
  const float elapsed = static_cast<float>(std::max(0.0, now - time_));
  // With the defaults the horizontal cap is 1.5 + 12 * 0.5 = 7.5 m, and after a 2 s gap 1.5 + 12 *
  // 2 = 25.5 m.
  const float saving = std::clamp(elapsed, limits_.bunching, std::max(limits_.bunching, limits_.hitch));
  auto grown = [&](float budget, float speed) {
    const float cap = limits_.slack + speed * saving;
    return budget >= cap ? budget : std::min(budget + speed * elapsed, cap);
  };
  const float horizontalBudget = grown(horizontalBudget_, limits_.horizontal);
  const float upBudget = grown(upBudget_, limits_.up);
  const float downBudget = grown(downBudget_, limits_.down);
  const engine::Vec3 d = position - position_;
  const float horizontal = std::hypot(d.x, d.z);
  const float up = std::max(0.f, d.y), down = std::max(0.f, -d.y);
  // Written so that a coordinate that is not a number is refused.
  if (!(horizontal <= horizontalBudget && up <= upBudget && down <= downBudget)) return false;
  position_ = position;
  time_ = now;
  horizontalBudget_ = horizontalBudget - horizontal;
  upBudget_ = upBudget - up;
  downBudget_ = downBudget - down;
  return true;
}

void MovementCheck::Anchor(const engine::Vec3& position, double now) {
  anchored_ = true;
  position_ = position;
  time_ = now;
  // Standing still saves up the whole budget.
  horizontalBudget_ = limits_.slack + limits_.horizontal * limits_.bunching;
  upBudget_ = limits_.slack + limits_.up * limits_.bunching;
  downBudget_ = limits_.slack + limits_.down * limits_.bunching;
}

}  // namespace game
