// Checking the data folder before a program uses it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/persistence/DataFolder.h"
#include "tests/support/TestPaths.h"

namespace game {
namespace {
namespace fs = std::filesystem;

TEST(DataFolder, CheckAcceptsFoldersAndMakeableOnesOnly) {
  const std::string root = testsupport::MakeTempDir("data-folder");
  // The stream is a temporary and closes at the end of this statement, so the file is on disk
  // before the first check.
  std::ofstream(root + "/file") << "x";
  struct Case {
    std::string folder;
    bool create;
    bool ok;
    std::string error;
    bool existsAfter;
  };
  // Rows share one root and run in order. Without create, a missing folder passes if it could be
  // made, and the disk is left as it was. A plain file in the path fails either way.
  const Case cases[] = {
      {root, false, true, "", true},
      {root + "/new/deeper", false, true, "", false},  // only checked, not made
      {root + "/made/deeper", true, true, "", true},
      {root + "/file", false, false, "exists but is not a folder", true},
      {root + "/file", true, false, "exists but is not a folder", true},
      {root + "/file/sub", false, false, "cannot be created (" + root + "/file is not a folder)", false},
      {root + "/file/sub", true, false, "cannot be created", false},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(DataFolder::Check(c.folder, c.create, &error), c.ok) << c.folder;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.folder << ": " << error;
    if (!c.ok) {
      // Position 0 means that the message opens with the folder the caller passed, even when a
      // parent is the obstacle.
      EXPECT_EQ(error.find("data folder " + c.folder), 0u) << error;
    }
    // With an error code, exists does not throw on a path below a plain file, it just returns
    // false.
    std::error_code ec;
    EXPECT_EQ(fs::exists(c.folder, ec), c.existsAfter) << c.folder;
  }
}

}  // namespace
}  // namespace game
