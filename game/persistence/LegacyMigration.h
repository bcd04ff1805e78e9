#pragma once
// The one-time conversion of an earlier release's save into the store:
// level, experience, half the coins, and the perks, guns and attachments
// that have a counterpart today. Run by the menu while "loadedLegacyData"
// is 0; the shop rebuild it ends with is the caller's.
#include <functional>
#include <optional>
#include <string>

#include "game/persistence/LegacySaveData.h"

namespace game {

class MyPlayerPrefs;

class LegacyMigration {
 public:
  // Reads "/localdata.sav" from the store's folder and migrates it.
  static void AttemptLoadLegacyData(MyPlayerPrefs& prefs, const std::function<void()>& rebuildShop);
  // Migrates a record (or nothing), rebuilds the shop and marks the migration done.
  static void Migrate(MyPlayerPrefs& prefs, const std::optional<LegacySaveData>& record,
                      const std::function<void()>& rebuildShop);

  // The gun id of a legacy gun number, or "" when it has none.
  static std::string GunId(std::int32_t legacyGun);
};

}  // namespace game
