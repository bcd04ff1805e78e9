#pragma once
// The soldier standing in the menu, as data: the team it wears and the gun,
// attachment and skin it holds. The menu sets it; the window draws it.
#include <cstdint>
#include <string>

namespace game {

struct MenuSoldier {
  std::int32_t team = 0;
  std::string gunId;
  std::int32_t attachment = 0;
  std::int32_t skin = 0;
  std::string trigger;  // the last animation trigger fired ("SetMenu")
  int looksRefreshed = 0;  // how often the team looks were applied

  void MenuChangeWeapon(const std::string& id) {
    gunId = id;
    attachment = 0;
    skin = 0;
  }
};

}  // namespace game
