// Reading an earlier release's save and converting it into the store.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/persistence/LegacyBinaryPlayerSave.h"
#include "game/persistence/LegacyMigration.h"
#include "game/persistence/PlayerPrefsSerializer.h"
#include "tests/game/persistence/PersistenceTestSupport.h"

namespace game {
namespace {

using testing::StoreWorld;

// Runs a complete migration in its constructor, on a store in a fresh folder, and keeps the
// results for the test to read. An empty optional means that there was no earlier save.
struct Migrated {
  explicit Migrated(const std::optional<LegacySaveData>& record, std::vector<std::string> ownedGuns = {}) {
    log.Silence();
    store = std::make_unique<StoreWorld>(testsupport::MakeTempDir("legacy"));
    // Guns the player already owns have to be stored before the migration runs, since it merges
    // into this list.
    if (!ownedGuns.empty()) store->prefs->SetStringList("ownedGuns", ownedGuns, true);
    // The callback takes the place of the shop rebuild. It counts its calls and notes whether the
    // done mark was already set at that moment, which shows the order of the two steps.
    LegacyMigration::Migrate(*store->prefs, record, [&] {
      ++shopRebuilds;
      markedBeforeRebuild = store->prefs->GetInt("loadedLegacyData") == 1;
    });
  }
  MyPlayerPrefs& prefs() { return *store->prefs; }
  // Declared before the store, so it is destroyed after it and outlives everything that may log.
  engine::LogCapture log;
  std::unique_ptr<StoreWorld> store;
  int shopRebuilds = 0;
  bool markedBeforeRebuild = false;
};

TEST(LegacyMigration, ConvertsProgressPerksGunsAndAttachments) {
  LegacySaveData old;
  old.xpLevel = 7;
  old.xp = 120;
  old.money = 301;
  old.perksUnlocked = {3, 7, 99};
  // Gun 6 is the svd and appears twice, but is added once. Gun 3 is the ak47, already owned, yet
  // its attachment is still added. Gun 4 is dropped together with its attachments 1 and 2.
  // Attachment numbers are converted as well: 4 and 1 on the svd come out as svd_1 and svd_3.
  old.weaponsUnlocked = {{0, {6, {4, 1}, {2}}}, {1, {4, {1, 2}, {}}}, {2, {3, {2}, {}}}, {3, {6, {}, {}}}};
  Migrated m(old, {"m1911", "ak47"});
  MyPlayerPrefs& p = m.prefs();
  EXPECT_EQ(p.GetInt("level"), 7);
  EXPECT_EQ(p.GetInt("xp"), 120);
  EXPECT_EQ(p.GetInt("money"), 150);
  // Three old perks give two new ones: perk numbers are translated, and one without a counterpart
  // is left out.
  EXPECT_EQ(p.GetIntList("ownedPerks"), (std::vector<std::int32_t>{1, 6}));
  EXPECT_EQ(p.GetStringList("ownedGuns"), (std::vector<std::string>{"m1911", "ak47", "svd"}))
      << "gun 4 has no counterpart; owned guns are not added twice";
  EXPECT_EQ(p.GetStringList("ownedAttachments"), (std::vector<std::string>{"svd_1", "svd_3", "ak47_2"}));
  // An absent key also reads as 0, so only HasKey shows that the zero was really written.
  EXPECT_TRUE(p.HasKey("resetMobile"));
  EXPECT_EQ(p.GetInt("resetMobile"), 0);
  EXPECT_EQ(m.shopRebuilds, 1);
  EXPECT_FALSE(m.markedBeforeRebuild) << "the shop is rebuilt before the migration is marked done";
  EXPECT_EQ(p.GetInt("loadedLegacyData"), 1);
  EXPECT_TRUE(p.HasKey("loadedLegacyData")) << "the result is saved";
}

TEST(LegacyMigration, HalvesCoinsTowardZero) {
  // Minus five gives -2, as integer division does. A right shift or rounding down would give -3.
  for (auto [money, coins] : std::vector<std::pair<int, int>>{{301, 150}, {-5, -2}, {1, 0}}) {
    LegacySaveData old;
    old.money = money;
    Migrated m(old);
    EXPECT_EQ(m.prefs().GetInt("money"), coins) << money;
  }
}

// Three kinds of file give two kinds of result. A missing file and a readable record of another
// type give no record, while an unreadable file gives a record with the default values.
TEST(LegacyMigration, LegacyFileCasesFromTheFolder) {
  engine::LogCapture log;
  log.Silence();
  const std::string folder = testsupport::MakeTempDir("legacy-file");
  const std::string path = folder + LegacyBinaryPlayerSave::kFileName;
  EXPECT_FALSE(LegacyBinaryPlayerSave::LoadData(folder).has_value()) << "no file";
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, folder)) << "the folder is logged";

  testing::WriteText(path, "not a stream");
  const auto unreadable = LegacyBinaryPlayerSave::LoadData(folder);
  ASSERT_TRUE(unreadable.has_value());
  // The default record goes through the same conversion as a real one, so the 125 coins are what
  // is left after halving.
  Migrated defaults(unreadable);
  EXPECT_EQ(defaults.prefs().GetInt("level"), 1);
  EXPECT_EQ(defaults.prefs().GetInt("money"), 125);
  EXPECT_TRUE(defaults.prefs().GetStringList("ownedGuns").empty());

  std::vector<std::uint8_t> prefsStream;
  PlayerPrefsSerializer::ToBytes(PlayerPrefsData{}, prefsStream, nullptr);
  testing::WriteBytes(path, prefsStream);
  EXPECT_FALSE(LegacyBinaryPlayerSave::LoadData(folder).has_value()) << "a record of another type";

  // Without a record no coins are written, but the shop is still rebuilt and the migration still
  // marked done.
  Migrated nothing(std::nullopt);
  EXPECT_FALSE(nothing.prefs().HasKey("money"));
  EXPECT_EQ(nothing.shopRebuilds, 1);
  EXPECT_EQ(nothing.prefs().GetInt("loadedLegacyData"), 1);
}

TEST(LegacyMigration, ReadsThePlatformsSaveDataStream) {
  const std::string path = testing::FixturePath("gen_mono68_savedata.bin");
  if (path.empty()) GTEST_SKIP() << "shared fixtures absent";
  const auto graph = testing::ReadRenamed(
      path, {"weaponsUnlocked", "perksUnlocked", "lastVideoWatchTime", "lastDailySignin", "consecutiveSigninDays",
             "availableVideos", "money", "xp", "upgradeXp"});
  std::optional<LegacySaveData> record;
  // The return value and the optional are separate answers: success alone does not promise a
  // record, so both are checked before it is used.
  ASSERT_TRUE(LegacyBinaryPlayerSave::FromGraph(graph, record));
  ASSERT_TRUE(record.has_value());
  // This value needs more than 32 bits. Cut to 32 it would read as 0.
  EXPECT_EQ(record->consecutiveSigninDays, std::int64_t{1} << 40);
  EXPECT_EQ(record->lastDailySignin, -2);
  EXPECT_EQ(record->money, 8);
  EXPECT_EQ(record->xpLevel, 1) << "a member the stream lacks keeps the new record's value";
  EXPECT_EQ(record->perksUnlocked, (std::vector<std::int32_t>{4, 5}));
  ASSERT_EQ(record->weaponsUnlocked.size(), 2u);
  EXPECT_EQ(record->weaponsUnlocked[0].first, 4);
  EXPECT_EQ(record->weaponsUnlocked[0].second.attachments, std::vector<std::int32_t>{11});
  EXPECT_EQ(record->weaponsUnlocked[0].second.gunSkins, (std::vector<std::int32_t>{21, 22}));
  EXPECT_TRUE(record->weaponsUnlocked[1].second.attachments.empty());
}

}  // namespace
}  // namespace game
