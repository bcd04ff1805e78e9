/*
 * Feeds Settings with TOML text, override strings and file paths, and checks the values read back,
 * the errors and the warnings. A value comes from the default, then from a loaded text, then from
 * an override, and a rejected text leaves earlier values in place. The last test covers the layer
 * table, which is shared by the whole process and so is reset before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "tests/support/TestPaths.h"

using namespace engine;

TEST(Settings, DefaultsFileAndOverrides) {
  Settings s;
  EXPECT_EQ(s.GetInt("lobby.port"), 8964);
  std::string err;
  ASSERT_TRUE(s.LoadText("[lobby]\nhost = \"lobby.local\"\nport = 9000\n", "test.toml", &err)) << err;
  EXPECT_EQ(s.GetString("lobby.host"), "lobby.local");
  EXPECT_EQ(s.GetInt("lobby.port"), 9000);
  EXPECT_TRUE(s.ApplyOverride("lobby.port=9100"));
  EXPECT_EQ(s.GetInt("lobby.port"), 9100);
  EXPECT_FALSE(s.ApplyOverride("novalue"));
  EXPECT_FALSE(s.LoadText("[lobby\nport=", "bad.toml", &err));
  EXPECT_NE(err.find("bad.toml"), std::string::npos);
  EXPECT_EQ(s.GetInt("lobby.port"), 9100);  // a bad file changes nothing
}

TEST(Settings, WrongTypesAreErrorsNamingKeyAndTypeUnknownNamesAreWarnings) {
  struct Case {
    const char* toml;
    const char* error;  // "" when the file loads
  };
  // A wrong type rejects the text. In the row with two mistakes both are reported in one message,
  // name before port, although the text has them the other way round.
  const Case cases[] = {
      {"[server]\nport = \"abc\"\n", "server.port must be an integer"},
      {"[server]\nport = 7.5\n", "server.port must be an integer"},
      {"[server]\nport = 99999999999\n", "server.port must be an integer that fits in 32 bits"},
      {"[lobby]\nhost = 5\n", "lobby.host must be a string"},
      {"[match]\ntime = [600]\n", "match.time must be an integer"},
      {"server = 1\n", "server must be a table"},
      {"[server]\nport = \"x\"\nname = 3\n", "server.name must be a string; server.port must be an integer"},
      {"[match]\nmap = \"desert\"\ndifficulty = 2\n", ""},
  };
  for (const Case& c : cases) {
    Settings s;
    std::string err;
    // An empty error string marks a row that must load, so the comparison yields the expected
    // result of the call.
    EXPECT_EQ(s.LoadText(c.toml, "t.toml", &err), *c.error == 0) << c.toml;
    EXPECT_NE(err.find(c.error), std::string::npos) << c.toml << " gave: " << err;
    if (*c.error) {
      // Each row has a fresh Settings, so 7777 is the default, still there after the rejection.
      EXPECT_EQ(s.GetInt("server.port"), 7777) << "a rejected file changes nothing";
    }
  }
  LogCapture log;
  log.Silence();
  Settings s;
  std::string err;
  // Misspelt names only cause warnings, and the valid key in the same text still takes effect.
  ASSERT_TRUE(s.LoadText("[server]\nprot = 1\n[sever]\nport = 2\n[match]\nmap = \"village\"\n", "t.toml", &err));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "settings file t.toml: unknown key server.prot is ignored"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "settings file t.toml: unknown table [sever] is ignored"));
  EXPECT_EQ(s.GetString("match.map"), "village");
  EXPECT_FALSE(s.Has("match.mode")) << "match keys have no default: the server's options do";
}

TEST(Settings, ANamedFileMustBeARegularReadableFile) {
  const std::string dir = testsupport::MakeTempDir("settings");
  struct Case {
    std::string path;
    const char* error;
  };
  // In the last row a path goes through /dev/null, which is not a folder. The system reports that
  // differently from a missing file, but the user should read the same message.
  const Case cases[] = {
      {dir + "/missing.toml", "does not exist"},
      {dir, "is not a regular file"},
      {"/dev/null/x.toml", "does not exist"},
  };
  for (const Case& c : cases) {
    Settings s;
    std::string err;
    EXPECT_FALSE(s.Load(c.path, &err)) << c.path;
    EXPECT_NE(err.find(c.path + " " + c.error), std::string::npos) << err;
  }
}

// The sample file documents every key: with every "# key = value" line
// uncommented it loads without a warning and sets every key the programs read.
TEST(Settings, SampleFileDocumentsEveryKeyWithValuesOfTheRightType) {
  std::ifstream in(testsupport::SourceDir() + "/docs/tarnova.toml");
  ASSERT_TRUE(in);
  // Matches a commented table header or a commented key with a value, both in lower case, so
  // ordinary prose in the sample stays out.
  const std::regex setting(R"(^# (\[[a-z_]+\]|[a-z_]+ = .*)$)");
  std::string line, uncommented;
  while (std::getline(in, line)) {
    if (std::regex_match(line, setting)) uncommented += line.substr(2);
    // Every line of the sample yields one line here, blank if it did not match, so line numbers in
    // a parse error agree with the sample.
    uncommented += "\n";
  }
  LogCapture log;
  log.Silence();
  Settings s;
  std::string err;
  ASSERT_TRUE(s.LoadText(uncommented, "tarnova.toml", &err)) << err;
  EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
  for (const Settings::Key& k : Settings::Keys()) {
    EXPECT_TRUE(s.Has(k.name)) << k.name << " is not in the sample";
    // Keys without a default only have to be present; the others must show exactly the default,
    // compared as text.
    if (k.defaultValue) {
      EXPECT_EQ(s.GetString(k.name), k.defaultValue) << k.name << ": the sample shows the default";
    }
  }
}

TEST(Layers, NamesMasksAndMatrix) {
  Layers::ResetToDefaults();
  std::string err;
  ASSERT_TRUE(Layers::LoadJson(R"({"layers": {"Default": 0, "Ignore Raycast": 2, "Water": 4,
      "Players": 7, "DeadBody": 6}, "ignore": [["Players", "DeadBody"]]})", &err)) << err;
  // Each name sets the bit of its index: 0 and 4 give 1 + 16 = 17.
  EXPECT_EQ(Layers::Mask({"Default", "Water"}), (1u << 0) | (1u << 4));
  EXPECT_FALSE(Layers::Collide(7, 6));
  EXPECT_TRUE(Layers::Collide(7, 0));
  // An unknown name gives -1, which must not be used as a shift or an index.
  EXPECT_EQ(Layers::Index("Nope"), -1);
  EXPECT_FALSE(Layers::LoadJson(R"({"layers": {"X": 40}})", &err));
  // Puts the shared table back so that later tests do not see the layers loaded here.
  Layers::ResetToDefaults();
}
