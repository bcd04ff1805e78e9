#pragma once
// One perk per class loadout. Stored as a 32-bit integer. Effects:
//   FasterHealing   healing starts after 3 s instead of 5 s, 15 instead of 10 per second
//   ExtraFlashbang  3 flashbangs instead of 1
//   FasterMovement  movement x 1.2
//   ExtraAmmo       reserve ammunition x 1.5
//   ExtraGrenade    2 grenades instead of 1
//   LowerRecoil     recoil x 0.75
//   Eavesdropper    enemies within 10 m show on the minimap
//   Martyrdom       a live grenade drops where the soldier dies
#include <cstdint>

namespace game {

enum class Perk : std::int32_t {
  None = 0,
  FasterHealing = 1,
  ExtraFlashbang = 2,
  FasterMovement = 3,
  ExtraAmmo = 4,
  ExtraGrenade = 5,
  LowerRecoil = 6,
  Eavesdropper = 7,
  Martyrdom = 8,
};

constexpr std::int32_t ToInt(Perk p) { return static_cast<std::int32_t>(p); }

}  // namespace game
