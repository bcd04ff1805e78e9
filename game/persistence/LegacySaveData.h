#pragma once
// The record an earlier release kept in "/localdata.sav".
#include <cstdint>
#include <utility>
#include <vector>

namespace game {

struct ShopWeapon {
  std::int32_t gunId = 0;
  std::vector<std::int32_t> attachments;
  std::vector<std::int32_t> gunSkins;
};

struct LegacySaveData {
  std::vector<std::pair<std::int32_t, ShopWeapon>> weaponsUnlocked;  // in dictionary order
  std::vector<std::int32_t> perksUnlocked;
  std::int64_t lastVideoWatchTime = 0;
  std::int64_t lastDailySignin = 0;
  std::int64_t consecutiveSigninDays = 0;
  std::int32_t availableVideos = 3;
  std::int32_t money = 250;
  std::int32_t xp = 0;
  std::int32_t upgradeXp = 0;
  std::int32_t xpLevel = 1;
};

}  // namespace game
