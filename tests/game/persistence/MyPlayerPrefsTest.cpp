// The store: getters, set operations, the load order and its fall-backs,
// saving, and the single instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "game/persistence/AtomicFile.h"
#include "game/persistence/PlayerPrefsSerializer.h"
#include "tests/game/persistence/PersistenceTestSupport.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using testing::StoreWorld;

// Goes through the real serializer, so the bytes are a complete record that the store accepts.
std::vector<std::uint8_t> RecordBytes(std::int32_t money) {
  PlayerPrefsData d;
  d.intDict.Set("money", money);
  std::vector<std::uint8_t> bytes;
  PlayerPrefsSerializer::ToBytes(d, bytes, nullptr);
  return bytes;
}

// Reads a file directly, past any store. An unreadable file gives nullopt, a readable record
// without the key gives 0, so a result of 0 shows that the file is readable but not that money was
// stored.
std::optional<std::int32_t> MoneyIn(const std::string& path) {
  PlayerPrefsData d;
  if (!PlayerPrefsSerializer::FromBytes(testing::ReadBytes(path), d, nullptr)) return std::nullopt;
  const std::int32_t* m = d.intDict.Find("money");
  return m ? std::optional(*m) : std::optional<std::int32_t>(0);
}

// The two names have to match those the store uses, or the prepared files would not be found. Each
// instance makes a new folder, so cases do not see each other's files.
struct Files {
  std::string dir = testsupport::MakeTempDir("prefs");
  std::string save() const { return dir + "/myPlayerPrefs.sav"; }
  std::string backup() const { return dir + "/myPlayerPrefsBackup.sav"; }
};

enum class State { Missing, Good, Corrupt };

// Missing writes nothing and relies on the folder being new. The amount marks which file a loaded
// value came from.
void Prepare(const std::string& path, State s, std::int32_t money) {
  if (s == State::Good) testing::WriteBytes(path, RecordBytes(money));
  if (s == State::Corrupt) {
    auto bytes = RecordBytes(money);
    bytes.resize(bytes.size() / 2);  // a save cut short
    testing::WriteBytes(path, bytes);
  }
}

TEST(MyPlayerPrefs, LoadFallsBackFromSaveToBackupToEmptyWithItsLogLines) {
  struct Case {
    State save, backup;
    std::vector<std::string> lines;
    std::int32_t money;  // what the store holds: 1 from the save, 2 from the backup, 0 empty
  };
  const std::string oldData = "cannot parse old data so trying backup now";
  const std::string badBackup = "cannot parse backup so it means something is wrong now";
  // The save is tried first, then the backup, then an empty record. The log lines tell a missing
  // file from an unreadable one, for the save as well as for the backup.
  const std::vector<Case> cases = {
      {State::Good, State::Good, {}, 1},
      {State::Good, State::Missing, {}, 1},
      {State::Corrupt, State::Good, {oldData}, 2},
      {State::Corrupt, State::Corrupt, {oldData, badBackup}, 0},
      {State::Corrupt, State::Missing, {oldData, "backup not found"}, 0},
      {State::Missing, State::Good, {"trying backup"}, 2},
      {State::Missing, State::Corrupt, {"trying backup", badBackup}, 0},
      {State::Missing, State::Missing, {"new data"}, 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    Files f;
    Prepare(f.save(), c.save, 1);
    Prepare(f.backup(), c.backup, 2);
    // Capture has to begin before the store is created, because loading happens while StoreWorld
    // is built.
    engine::LogCapture log;
    log.Silence();
    StoreWorld w(f.dir);
    EXPECT_EQ(w.prefs->GetInt("money"), c.money) << "case " << i;
    std::vector<std::string> lines;
    for (const auto& l : log.lines()) lines.push_back(l.text);
    // Whole lists are compared, so an extra line fails too. Loading a good save must log nothing
    // at all.
    EXPECT_EQ(lines, c.lines) << "case " << i;
    // In case 0 the backup held 2 and in case 1 there was none. Both end with 1, taken over from
    // the save just by loading it.
    if (c.save == State::Good) {
      EXPECT_EQ(MoneyIn(f.backup()), 1) << "a good save refreshes the backup, case " << i;
    }
  }
}

TEST(MyPlayerPrefs, AfterBothFilesWereUnreadableTheNextSaveRewritesBoth) {
  Files f;
  Prepare(f.save(), State::Corrupt, 1);
  Prepare(f.backup(), State::Corrupt, 2);
  engine::LogCapture log;
  log.Silence();
  StoreWorld w(f.dir);
  EXPECT_EQ(w.prefs->GetInt("money"), 0);
  // Skipping the write because the value is unchanged would leave both broken files on disk, so
  // after such a load the first save has to write even then.
  w.prefs->SetInt("money", 0, true);  // the value the empty record already has
  EXPECT_EQ(MoneyIn(f.save()), 0);
  EXPECT_EQ(MoneyIn(f.backup()), 0);
}

TEST(MyPlayerPrefs, TypedDictionariesAreIndependentAndAbsentKeysGiveDefaults) {
  Files f;
  engine::LogCapture log;
  log.Silence();
  {
    // The first store is closed at the end of this block, so the one opened later on the same
    // folder can only know the values from the files.
    StoreWorld w(f.dir);
    MyPlayerPrefs& p = *w.prefs;
    EXPECT_EQ(p.GetInt("money"), 0);
    EXPECT_EQ(p.GetFloat("volume"), 0.0f);
    EXPECT_EQ(p.GetString("name"), "");
    EXPECT_TRUE(p.GetStringList("ownedGuns").empty());
    EXPECT_FALSE(p.HasKey("ownedGuns")) << "reading an absent list stores nothing";
    // The key x is used for an integer and a string at once. Neither may replace the other, in
    // memory or after loading again.
    p.SetInt("x", 1, true);
    p.SetString("x", "a", true);
    p.SetFloatList("f", {0.5f}, true);
    EXPECT_EQ(p.GetInt("x"), 1);
    EXPECT_EQ(p.GetString("x"), "a");
  }
  StoreWorld again(f.dir);
  EXPECT_EQ(again.prefs->GetInt("x"), 1);
  EXPECT_EQ(again.prefs->GetString("x"), "a");
  EXPECT_EQ(again.prefs->GetFloatList("f"), std::vector<float>{0.5f});
}

TEST(MyPlayerPrefs, HasKeyReadsTheFilesNotMemory) {
  Files f;
  engine::LogCapture log;
  log.Silence();
  StoreWorld w(f.dir);
  // The last argument says whether to save now. With false the change lives in memory only, so
  // GetInt sees it and HasKey does not until SaveData has run.
  w.prefs->SetInt("k", 1, false);
  EXPECT_EQ(w.prefs->GetInt("k"), 1);
  EXPECT_FALSE(w.prefs->HasKey("k"));
  w.prefs->SaveData();
  EXPECT_TRUE(w.prefs->HasKey("k"));
}

TEST(MyPlayerPrefs, StoringTheValueAlreadyHeldWritesNoFile) {
  Files f;
  engine::LogCapture log;
  log.Silence();
  StoreWorld w(f.dir);
  w.prefs->SetInt("money", 5, true);
  w.prefs->SetStringList("ownedGuns", {"svd"}, true);
  // With both files deleted, any write would show by bringing one back.
  fs::remove(f.save());
  fs::remove(f.backup());
  w.prefs->SetInt("money", 5, true);
  w.prefs->SetStringList("ownedGuns", {"svd"}, true);
  EXPECT_FALSE(fs::exists(f.save()));
  EXPECT_FALSE(fs::exists(f.backup()));
  w.prefs->SetInt("money", 6, true);
  EXPECT_EQ(MoneyIn(f.save()), 6);
  EXPECT_EQ(MoneyIn(f.backup()), 6);
  // An equal value still saves when an earlier change was kept unsaved.
  w.prefs->SetInt("money", 7, false);
  // The comparison with the held value finds no difference here, so the store also has to remember
  // that the 7 was never written.
  w.prefs->SetInt("money", 7, true);
  EXPECT_EQ(MoneyIn(f.save()), 7);
}

TEST(MyPlayerPrefs, ASaveInterruptedBeforeItsRenameLeavesTheOldFile) {
  Files f;
  engine::LogCapture log;
  log.Silence();
  {
    StoreWorld w(f.dir);
    w.prefs->SetInt("money", 10, true);
  }
  // A crash between writing the new content and replacing the file.
  const std::string temp = AtomicFile::WriteTemp(f.save(), RecordBytes(99), nullptr);
  // An empty path would mean that the temporary file was not written, and then the rest would
  // prove nothing.
  ASSERT_FALSE(temp.empty());
  EXPECT_EQ(MoneyIn(f.save()), 10);
  StoreWorld after(f.dir);
  // The load has to come from the save file itself. Falling back to the backup would give the same
  // 10 and hide a damaged save.
  EXPECT_EQ(after.prefs->loadSource(), PrefsLoadResult::Source::SaveFile);
  EXPECT_EQ(after.prefs->GetInt("money"), 10);
  // A completed save leaves no temporary file of its own behind.
  after.prefs->SetInt("money", 11, true);
  int files = 0;
  // The leftover made above is not counted. What remains must be just the save and its backup.
  for (const auto& e : fs::directory_iterator(f.dir)) files += e.path() != temp;
  EXPECT_EQ(files, 2);
}

TEST(MyPlayerPrefs, AFailedSaveIsLoggedAndTheRecordKept) {
  Files f;
  const std::string notAFolder = f.dir + "/file";
  testing::WriteText(notAFolder, "x");
  engine::LogCapture log;
  log.Silence();
  // The data folder is a plain file, so neither the save nor the backup can be written below it.
  StoreWorld w(notAFolder);
  w.prefs->SetInt("money", 3, true);
  EXPECT_EQ(w.prefs->GetInt("money"), 3);
  // The change stays marked as unsaved, so the new value is not taken for one that is already on
  // disk.
  EXPECT_TRUE(w.prefs->unsavedChanges());
  // One line naming both files; the same failure on the next save is not repeated.
  ASSERT_EQ(log.CountAtLeast(engine::LogLevel::Error), 1);
  EXPECT_TRUE(testing::LogHas(log, engine::LogLevel::Error, "myPlayerPrefs.sav: "));
  EXPECT_TRUE(testing::LogHas(log, engine::LogLevel::Error, "myPlayerPrefsBackup.sav: "));
  w.prefs->SetInt("money", 4, true);
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 1);
}

TEST(MyPlayerPrefs, AFolderAsEitherFileFallsBackAndSaysWhichFileFailed) {
  struct Case {
    bool saveIsFolder;
    std::int32_t loaded;  // from the other, good file
    bool stored;          // the save file holds the new value
    engine::LogLevel level;
    const char* says;
  };
  // The save file decides. If it cannot be written, that is an error and the change stays unsaved.
  // If only the backup fails, the change counts as saved and a warning is enough.
  const Case cases[] = {
      {true, 2, false, engine::LogLevel::Error, "player data not saved: "},
      {false, 1, true, engine::LogLevel::Warning, "player data saved, but its backup was not: "},
  };
  for (const Case& c : cases) {
    Files f;
    const std::string folder = c.saveIsFolder ? f.save() : f.backup();
    // A folder under the file's own name can be neither read as a record nor replaced by a file,
    // so loading and saving both fail for that one path.
    std::filesystem::create_directory(folder);
    Prepare(c.saveIsFolder ? f.backup() : f.save(), State::Good, c.saveIsFolder ? 2 : 1);
    engine::LogCapture log;
    log.Silence();
    StoreWorld w(f.dir);
    EXPECT_EQ(w.prefs->GetInt("money"), c.loaded) << folder;
    w.prefs->SetInt("money", 7, true);
    EXPECT_EQ(w.prefs->unsavedChanges(), !c.stored) << folder;
    EXPECT_TRUE(testing::LogHas(log, c.level, c.says)) << folder;
    EXPECT_TRUE(testing::LogHas(log, c.level, folder + ": Is a directory")) << "names the file that failed";
    // One failing file must not stop the other from being written. That is why the next start
    // finds 7 even when only the backup could be stored.
    EXPECT_EQ(MoneyIn(c.saveIsFolder ? f.backup() : f.save()), 7);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_EQ(StoreWorld(f.dir).prefs->GetInt("money"), 7) << "the next start reads the stored value";
  }
}

TEST(MyPlayerPrefs, OpeningRemovesStaleTemporaryFilesOfTheStoreOnly) {
  Files f;
  Prepare(f.save(), State::Good, 5);
  namespace fs = std::filesystem;
  // Age separates a leftover from a save in progress: ten minutes is old enough to be removed,
  // while the file written below with the current time is kept.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(10);
  // Only the first two may go. They carry a file name of the store and a six-character ending. The
  // third belongs to another file, and the ending of the fourth has eight characters.
  for (const char* name : {"/myPlayerPrefs.sav.tmp-a1B2c3", "/myPlayerPrefsBackup.sav.tmp-Zz9yY8", "/keep.sav.tmp-abcdef",
                           "/myPlayerPrefs.sav.tmp-toolong1"}) {
    testing::WriteText(f.dir + name, "partial");
    fs::last_write_time(f.dir + name, old);
  }
  testing::WriteText(f.dir + "/myPlayerPrefs.sav.tmp-fresh1", "another program is saving");
  engine::LogCapture log;
  log.Silence();
  StoreWorld w(f.dir);
  EXPECT_EQ(w.prefs->GetInt("money"), 5);
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(f.dir)) left.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before comparing.
  std::sort(left.begin(), left.end());
  // The backup was not prepared by the test. It is there because loading a good save writes one.
  EXPECT_EQ(left, (std::vector<std::string>{"keep.sav.tmp-abcdef", "myPlayerPrefs.sav", "myPlayerPrefs.sav.tmp-fresh1",
                                            "myPlayerPrefs.sav.tmp-toolong1", "myPlayerPrefsBackup.sav"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "removed 2 stale temporary save files from " + f.dir));
}

TEST(MyPlayerPrefs, OverrideDataMakesTheRecordCurrentAndSavesIt) {
  Files f;
  engine::LogCapture log;
  log.Silence();
  StoreWorld w(f.dir);
  PlayerPrefsData d;
  d.intDict.Set("money", 42);
  // Replaces the whole record and writes both files at once, with no separate call to SaveData.
  w.prefs->OverrideData(d);
  EXPECT_EQ(w.prefs->GetInt("money"), 42);
  EXPECT_EQ(w.prefs->GetData(), d);
  EXPECT_EQ(MoneyIn(f.save()), 42);
  EXPECT_EQ(MoneyIn(f.backup()), 42);
}

TEST(MyPlayerPrefs, OneStorePerWorld) {
  Files f;
  engine::LogCapture log;
  log.Silence();
  StoreWorld w(f.dir);
  MyPlayerPrefs* second = nullptr;
  {
    engine::World::CreationScope scope(w.world);
    // The world already has a store, so this one stays without data. Its folder is the same, so
    // loading or saving here would work on the files of the first.
    second = &w.world.CreateObject("Another").AddComponent<MyPlayerPrefs>();
    second->dataFolder = f.dir;
  }
  EXPECT_EQ(MyPlayerPrefs::instance(w.world), w.prefs);
  EXPECT_FALSE(second->data.has_value()) << "the second store never loads";
  log.Clear();
  // Without data there is nothing to write: the save stops with a warning and does not put an
  // empty record over the files.
  second->SaveData();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Current data not present! Aborted save"));
  EXPECT_EQ(second->GetData(), PlayerPrefsData{});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Export data not found; returning default"));
  // The surplus object is still usable up to this point and is gone after one step of the world.
  w.world.Step(0.02f);
  EXPECT_EQ(w.world.Find("Another"), nullptr);

  StoreWorld other(testsupport::MakeTempDir("prefs-other"));
  EXPECT_EQ(MyPlayerPrefs::instance(other.world), other.prefs) << "each world has its own store";
  // Destroying the store also clears the world's entry for it, so a later lookup gives null and
  // not a dangling pointer.
  w.world.DestroyImmediate(w.prefs->gameObject());
  EXPECT_EQ(MyPlayerPrefs::instance(w.world), nullptr);
}

}  // namespace
}  // namespace game
