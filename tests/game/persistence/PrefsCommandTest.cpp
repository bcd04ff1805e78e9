// `tarnova prefs`: the JSON view and changes through the store.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "game/persistence/PrefsCommand.h"
#include "tests/game/persistence/PersistenceTestSupport.h"

namespace game {
namespace {

using Action = PrefsCommandArgs::Action;

// One run of the command, done in the constructor: build the arguments, run, keep the exit code,
// output and log. Runs share nothing but the folder, so a value seen by a later one has been
// through the files.
struct Invocation {
  Invocation(const std::string& dir, Action action, std::string kind = {}, std::string key = {}, std::string value = {}) {
    log.Silence();
    PrefsCommandArgs args;
    args.action = action;
    args.dataDir = dir;
    args.kind = std::move(kind);
    args.key = std::move(key);
    args.value = std::move(value);
    // No settings are passed, so the folder can come from dataDir alone.
    code = PrefsCommand::Run(args, nullptr, out);
  }
  // Parses the whole output, so stray text around the record makes it throw. The ordered type
  // keeps members as printed, which the order check needs.
  nlohmann::ordered_json json() const { return nlohmann::ordered_json::parse(out.str()); }
  engine::LogCapture log;
  std::ostringstream out;
  int code = -1;
};

TEST(PrefsCommand, SetsRemovesAndShowsTheStoreAsJson) {
  const std::string dir = testsupport::MakeTempDir("prefs-cmd");
  EXPECT_EQ(Invocation(dir, Action::Set, "int", "money", "-5").code, 0);
  EXPECT_EQ(Invocation(dir, Action::Set, "float", "sensitivity", "0.1").code, 0);
  EXPECT_EQ(Invocation(dir, Action::Set, "string", "name", "Ana").code, 0);
  EXPECT_EQ(Invocation(dir, Action::Set, "string", "gone", "x").code, 0);
  EXPECT_EQ(Invocation(dir, Action::Remove, "string", "gone").code, 0);
  // Removing a key that isn't there is a success, also in a dictionary that was never filled.
  EXPECT_EQ(Invocation(dir, Action::Remove, "intlist", "absent").code, 0);

  Invocation show(dir, Action::Show);
  EXPECT_EQ(show.code, 0);
  const auto j = show.json();
  std::vector<std::string> members;
  for (const auto& [k, v] : j.items()) members.push_back(k);
  // All six members are shown in the record's order, even those with no entries.
  EXPECT_EQ(members, (std::vector<std::string>{"intDict", "floatDict", "stringDict", "intListDict", "floatListDict",
                                               "stringListDict"}));
  EXPECT_EQ(j["intDict"]["money"], -5);
  // Searches the raw text because parsing would hide the digits: 0.1f widened to double prints as
  // 0.10000000149011612. The newline in the pattern rules out further digits.
  EXPECT_NE(show.out.str().find("\"sensitivity\": 0.1\n"), std::string::npos) << "floats print as typed";
  EXPECT_EQ(j["stringDict"], (nlohmann::ordered_json{{"name", "Ana"}}));
}

TEST(PrefsCommand, ShowingWritesNothing) {
  namespace fs = std::filesystem;
  const std::string dir = testsupport::MakeTempDir("prefs-cmd");
  EXPECT_EQ(Invocation(dir, Action::Set, "int", "money", "9").code, 0);
  fs::remove(dir + "/myPlayerPrefsBackup.sav");  // a load would normally refresh it
  const std::string stale = dir + "/myPlayerPrefs.sav.tmp-q1w2e3";
  testing::WriteText(stale, "partial");
  // Ten minutes old, so the leftover isn't kept merely for being recent.
  fs::last_write_time(stale, fs::file_time_type::clock::now() - std::chrono::minutes(10));
  // Taken after the last Set, so any later change of the time comes from Show.
  const auto before = fs::last_write_time(dir + "/myPlayerPrefs.sav");

  Invocation show(dir, Action::Show);
  EXPECT_EQ(show.code, 0);
  EXPECT_EQ(show.json()["intDict"]["money"], 9);
  EXPECT_FALSE(fs::exists(dir + "/myPlayerPrefsBackup.sav"));
  EXPECT_TRUE(fs::exists(stale));
  EXPECT_EQ(fs::last_write_time(dir + "/myPlayerPrefs.sav"), before);
}

TEST(PrefsCommand, AFolderAsTheSaveFileIsAMessageNotACrash) {
  const std::string dir = testsupport::MakeTempDir("prefs-cmd");
  EXPECT_EQ(Invocation(dir, Action::Set, "int", "money", "3").code, 0);
  // The file has to go first, since a folder can't be created under a name in use. The backup
  // written by the Set above stays and is what Show falls back on.
  std::filesystem::remove(dir + "/myPlayerPrefs.sav");
  std::filesystem::create_directory(dir + "/myPlayerPrefs.sav");

  Invocation show(dir, Action::Show);
  EXPECT_EQ(show.code, 0);
  EXPECT_EQ(show.json()["intDict"]["money"], 3);  // from the backup
  EXPECT_TRUE(testing::LogHas(show.log, engine::LogLevel::Warning, "myPlayerPrefs.sav: is a folder, not a file"));

  Invocation set(dir, Action::Set, "int", "money", "4");
  // Set can read the backup too, but it has to replace the save file and a folder is in the way,
  // so it ends with 2 where Show ended with 0.
  EXPECT_EQ(set.code, 2);
  EXPECT_TRUE(testing::LogHas(set.log, engine::LogLevel::Error, "player data not saved: "));
}

TEST(PrefsCommand, RejectsBadArgumentsWithoutWriting) {
  const std::string dir = testsupport::MakeTempDir("prefs-cmd");
  // In turn: trailing letters, 2^32 (which would wrap to 0 in 32 bits), a float that isn't a
  // number, an empty float, a list kind, which Set doesn't take, and an unknown kind.
  for (auto [kind, value] : std::vector<std::pair<std::string, std::string>>{
           {"int", "12abc"}, {"int", "4294967296"}, {"float", "nan"}, {"float", ""}, {"intlist", "1"}, {"bool", "1"}}) {
    EXPECT_EQ(Invocation(dir, Action::Set, kind, "k", value).code, 2) << kind << " " << value;
  }
  // The cases share one folder, so this covers them all: a refused argument leaves no save file
  // behind.
  EXPECT_FALSE(std::filesystem::exists(dir + "/myPlayerPrefs.sav"));
}

TEST(PrefsCommand, ReportsTheFallBackAndFailsOnlyWhenNothingIsReadable) {
  const std::string dir = testsupport::MakeTempDir("prefs-cmd");
  EXPECT_EQ(Invocation(dir, Action::Set, "int", "money", "9").code, 0);
  testing::WriteText(dir + "/myPlayerPrefs.sav", "garbage");
  {
    // The inner scope ends this run and its log capture before the next one begins.
    Invocation show(dir, Action::Show);
    EXPECT_EQ(show.code, 0);
    EXPECT_EQ(show.json()["intDict"]["money"], 9);
    EXPECT_TRUE(show.log.Contains(engine::LogLevel::Warning, "prefs: using the backup file instead"));
  }
  testing::WriteText(dir + "/myPlayerPrefsBackup.sav", "garbage");
  Invocation show(dir, Action::Show);
  // With both files unreadable the output is still valid JSON, so the exit code and the error line
  // are what tell this from a store that is really empty.
  EXPECT_EQ(show.code, 1);
  EXPECT_EQ(show.json()["intDict"], nlohmann::ordered_json::object());
  EXPECT_TRUE(show.log.Contains(engine::LogLevel::Error, "prefs: nothing could be read; showing an empty record"));
  // Set refuses to start from an empty record here, since saving it would overwrite the damaged
  // file. The 7 bytes checked next are the length of "garbage".
  EXPECT_EQ(Invocation(dir, Action::Set, "int", "money", "1").code, 1);
  EXPECT_EQ(testing::ReadBytes(dir + "/myPlayerPrefs.sav").size(), 7u) << "unreadable files are left for recovery";
}

TEST(PrefsCommand, DataFolderComesFromTheOptionThenTheSetting) {
  const std::string fromSetting = testsupport::MakeTempDir("prefs-setting");
  engine::Settings settings;
  settings.Set("data.dir", fromSetting);
  // Invocation passes no settings, so this test captures the log and calls Run itself.
  engine::LogCapture log;
  log.Silence();
  std::ostringstream out;
  PrefsCommandArgs args;
  args.action = Action::Set;
  args.kind = "int";
  args.key = "k";
  args.value = "1";
  EXPECT_EQ(PrefsCommand::Run(args, &settings, out), 0);
  EXPECT_TRUE(std::filesystem::exists(fromSetting + "/myPlayerPrefs.sav"));
  // Only dataDir changes between the two runs. The setting is still there, so a save file in the
  // new folder shows that the option wins.
  args.dataDir = testsupport::MakeTempDir("prefs-option");
  EXPECT_EQ(PrefsCommand::Run(args, &settings, out), 0);
  EXPECT_TRUE(std::filesystem::exists(args.dataDir + "/myPlayerPrefs.sav"));
  EXPECT_TRUE(out.str().empty()) << "changes print nothing on standard output";
}

TEST(PrefsCommand, ADataFolderThatIsAFileIsAnErrorForEveryAction) {
  const std::string dir = testsupport::MakeTempDir("prefs-file");
  const std::string file = dir + "/not-a-folder";
  // The temporary stream is closed at the end of the statement, so the file is on disk before the
  // command looks at it.
  std::ofstream(file) << "x";
  for (Action action : {Action::Show, Action::Set}) {
    const Invocation run(file, action, "int", "k", "1");
    EXPECT_EQ(run.code, 2);
    // Unlike unreadable save files, which end with 1 and an empty record, a wrong folder ends with
    // 2 and prints nothing.
    EXPECT_TRUE(run.out.str().empty()) << "no empty store is printed";
    EXPECT_TRUE(run.log.Contains(engine::LogLevel::Error, "prefs: data folder " + file + " exists but is not a folder"));
  }
}

}  // namespace
}  // namespace game
