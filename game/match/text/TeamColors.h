#pragma once
// The twelve team colours of names in the boards and the feed. Team 0 is
// blue, team 1 red; free-for-all team numbers cycle through all twelve.
#include <string>

#include "engine/core/MathTypes.h"

namespace game {

class TeamColors {
 public:
  static constexpr int kCount = 12;
  // Six upper-case hex digits of the colour of team modulo 12.
  static const std::string& Hex(int team);
  // The same colour with channels in [0, 1].
  static engine::Vec3 GetTeamColor(int team);
  // Six upper-case hex digits of a colour with channels in [0, 1]; each
  // channel is rounded to the nearest of 0..255, halves up.
  static std::string ToHex(const engine::Vec3& colour);
};

}  // namespace game
