/*
 * Carries progress from an old save record into the current prefs. AttemptLoadLegacyData loads the
 * record, and Migrate translates its perk, gun and attachment numbers through the fixed tables
 * here. Level, xp and money replace the stored values, whereas owned items are merged into the
 * lists already there. The shop callback runs after those writes and before the final flag.
 */
#include "game/persistence/LegacyMigration.h"

#include <algorithm>
#include <array>
#include <utility>

#include "game/persistence/LegacyBinaryPlayerSave.h"
#include "game/persistence/MyPlayerPrefs.h"

namespace game {
namespace {

// Legacy numbers and their current values, in the order they are tested.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 4> kPerks = {{{7, 1}, {6, 5}, {5, 3}, {3, 6}}};
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 3> kAttachments = {{{1, 1}, {2, 2}, {4, 3}}};

template <class T>
bool Holds(const std::vector<T>& v, const T& x) {
  return std::find(v.begin(), v.end(), x) != v.end();
}

template <class T>
void AppendMissing(std::vector<T>& owned, const std::vector<T>& collected) {
  // owned grows as the loop runs, so repeats within collected are dropped too, and the existing
  // order is kept.
  for (const T& x : collected)
    if (!Holds(owned, x)) owned.push_back(x);
}

}  // namespace

std::string LegacyMigration::GunId(std::int32_t legacyGun) {
  switch (legacyGun) {
    case 3: return "ak47";
    case 6: return "svd";
    case 7: return "microuzi";
    case 10: return "deagle";
    case 12: return "p18c";
    case 13: return "r700";
    case 14: return "g36c";
    case 15: return "g3a4";
    default: return "";
  }
}

void LegacyMigration::Migrate(MyPlayerPrefs& prefs, const std::optional<LegacySaveData>& record,
                              const std::function<void()>& rebuildShop) {
  // The changes are saved together with "loadedLegacyData" at the end.
  if (record) {
    prefs.SetInt("level", record->xpLevel, false);
    prefs.SetInt("xp", record->xp, false);
    // Half the old money, rounded toward zero: 501 becomes 250.
    prefs.SetInt("money", record->money / 2, false);

    std::vector<std::int32_t> perks;
    // The result follows the table's order, not the record's: unlocked 3 and 7 give 1, then 6.
    // Numbers outside the table are dropped.
    for (const auto& [legacy, perk] : kPerks)
      if (Holds(record->perksUnlocked, legacy)) perks.push_back(perk);
    std::vector<std::int32_t> ownedPerks = prefs.GetIntList("ownedPerks");
    AppendMissing(ownedPerks, perks);
    prefs.SetIntList("ownedPerks", ownedPerks, false);

    std::vector<std::string> guns, attachments;
    for (const auto& [number, weapon] : record->weaponsUnlocked) {
      // A gun without a current id is skipped along with its attachments. Gun 3 with legacy
      // attachment 4 gives ak47 and ak47_3.
      const std::string gun = GunId(weapon.gunId);
      if (gun.empty()) continue;
      guns.push_back(gun);
      for (const auto& [legacy, attachment] : kAttachments)
        if (Holds(weapon.attachments, legacy)) attachments.push_back(gun + "_" + std::to_string(attachment));
    }
    std::vector<std::string> ownedGuns = prefs.GetStringList("ownedGuns");
    AppendMissing(ownedGuns, guns);
    prefs.SetStringList("ownedGuns", ownedGuns, false);
    std::vector<std::string> ownedAttachments = prefs.GetStringList("ownedAttachments");
    AppendMissing(ownedAttachments, attachments);
    prefs.SetStringList("ownedAttachments", ownedAttachments, false);

    prefs.SetInt("resetMobile", 0, false);
  }
  // This and the flag below run without a record too, so the flag is set either way.
  if (rebuildShop) rebuildShop();
  prefs.SetInt("loadedLegacyData", 1, true);
}

void LegacyMigration::AttemptLoadLegacyData(MyPlayerPrefs& prefs, const std::function<void()>& rebuildShop) {
  Migrate(prefs, LegacyBinaryPlayerSave::LoadData(prefs.folder()), rebuildShop);
}

}  // namespace game
