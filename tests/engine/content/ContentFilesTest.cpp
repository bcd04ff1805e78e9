/*
 * Checks how JSON content files are found in a folder and read. The cases build temporary folders
 * on disk, list them through ContentFiles and compare the paths or the error that comes back. A
 * listing that meets a misnamed entry is expected to fail as a whole rather than skip it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/content/ContentFiles.h"
#include "tests/support/TestPaths.h"

using engine::content::ContentError;
using engine::content::ContentFiles;
namespace fs = std::filesystem;

TEST(ContentFiles, ListsJsonFilesSortedAndRefusesAnythingElseNamedLikeOne) {
  const std::string dir = testsupport::MakeTempDir("content-files");
  std::ofstream(dir + "/b.json") << "{}";
  std::ofstream(dir + "/a.json") << "{}";
  std::ofstream(dir + "/notes.txt") << "x";
  std::vector<std::string> files;
  ContentError error;
  ASSERT_TRUE(ContentFiles::ListJson(dir, false, "map folder", &files, &error)) << error.ToString();
  EXPECT_EQ(files, (std::vector<std::string>{dir + "/a.json", dir + "/b.json"}));

  // The flat and the recursive listing must both refuse the odd entries. Recursion in particular
  // must not take village.json for a subfolder to walk into.
  for (bool recursive : {false, true}) {
    const std::string sub = testsupport::MakeTempDir("content-files-odd");
    std::ofstream(sub + "/a.json") << "{}";
    fs::create_directory(sub + "/village.json");                   // a folder
    fs::create_symlink(sub + "/gone.json", sub + "/dangling.json");  // a link to nothing
    EXPECT_FALSE(ContentFiles::ListJson(sub, recursive, "map folder", &files, &error)) << recursive;
    // Either entry may be reported, since the test does not rely on which one the listing meets
    // first.
    EXPECT_TRUE(error.file == sub + "/village.json" || error.file == sub + "/dangling.json") << error.file;
    EXPECT_EQ(error.message, "is named like a content file but is not a file");
    // Read directly, the folder is an error too, not an exception.
    std::string text;
    EXPECT_FALSE(ContentFiles::ReadText(sub + "/village.json", &text, &error));
    EXPECT_EQ(error.message, "cannot read the file (" + sub + "/village.json: is a folder, not a file)");
  }
}
