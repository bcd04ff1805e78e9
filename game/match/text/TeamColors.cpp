/*
 * Maps team numbers to fixed hex colours and converts between hex text and float channels.
 * GetTeamColor parses the string that Hex returns, so both draw on one table.
 */
#include "game/match/text/TeamColors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace game {
namespace {

const std::array<std::string, TeamColors::kCount> kHex = {
    "004BFF", "FF0000", "27801A", "B2723C", "000000", "20FFDE",
    "6C6C6C", "D9AE67", "44E72D", "FF9A00", "B410AB", "FDF619",
};

int Wrap(int team) {
  // The remainder keeps the sign of team: -1 gives -1, which becomes 11, while 12 gives 0.
  const int m = team % TeamColors::kCount;
  return m < 0 ? m + TeamColors::kCount : m;
}

}  // namespace

const std::string& TeamColors::Hex(int team) { return kHex[static_cast<size_t>(Wrap(team))]; }

engine::Vec3 TeamColors::GetTeamColor(int team) {
  const unsigned long v = std::strtoul(Hex(team).c_str(), nullptr, 16);
  return {static_cast<float>((v >> 16) & 0xFF) / 255.0f, static_cast<float>((v >> 8) & 0xFF) / 255.0f,
          static_cast<float>(v & 0xFF) / 255.0f};
}

std::string TeamColors::ToHex(const engine::Vec3& c) {
  auto channel = [](float f) {
    // Clamping first keeps the result within two hex digits: 0.5 gives 127.5, then 128, written as
    // 80.
    return static_cast<int>(std::floor(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f));
  };
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(c.x), channel(c.y), channel(c.z));
  return buf;
}

}  // namespace game
