#pragma once
// A gun's statistics as its author sets them: the one declaration that the
// catalog's record (GunDefinition) and the gun component (Gun) both carry.
#include <cstdint>

namespace game {

struct GunStats {
  std::int32_t unlockLevel = 0;  // -1: only bought in the shop
  std::int32_t gunPrice = 0;
  std::int32_t gunCategory = 0;  // 0..4, the shop banner colour
  bool fullAuto = false;
  bool threeRoundBurst = false;
  bool isPistol = false;
  bool isHMG = false;
  bool isShotgunReload = false;
  bool scoped = false;  // on a Gun also state: the red dot clears it, the ACOG sets it
  bool boltAction = false;
  bool hasAutoBoltAnimation = false;
  std::int32_t maxBullets = 0;
  std::int32_t magSize = 0;
  std::int32_t shotgunScatterBullets = 0;
  float aimMultiplier = 1;
  float shootSpeed = 0.1f;
  float recoil = 0;
  float cameraRecoil = 0;
  float zRecoil = 0;
  std::int32_t damage = 0;
  float reloadTime = 0;
  float boltReloadTime = 0;
  float maxDetectionRange = 0;
};

}  // namespace game
