// Finding the content folder from the option, the environment and the
// program's own path, never from the current folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ContentRoot.h"
#include "tests/support/TestPaths.h"

namespace {
namespace fs = std::filesystem;

// Creates the missing parent folders first, since opening a stream for writing does not create
// them.
void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "{}";
}

// An installed prefix, a source tree with a build inside it, a loose folder
// of content and a folder that is not content.
struct Layout {
  // Members are initialised in the order they are declared, so root must stay first: the other
  // paths are built from it.
  fs::path root{testsupport::MakeTempDir("content-root")};
  fs::path prefix = root / "prefix", tree = root / "tree", loose = root / "loose", empty = root / "empty";
  // The program paths are only strings, and no file is created at them. The search has to work
  // from the path alone.
  std::string installedProgram = (prefix / "bin" / "tarnova-server").string();
  std::string builtProgram = (tree / "build" / "debug" / "apps" / "tarnova-server" / "tarnova-server").string();
  std::string strayProgram = (root / "elsewhere" / "bin" / "tarnova").string();
  // Three folders get a layers.json and empty gets none, which is what sets content apart from an
  // ordinary folder in the cases below.
  Layout() {
    Touch(prefix / "share" / "tarnova" / "layers.json");
    Touch(tree / "CMakeLists.txt");
    Touch(tree / "content" / "layers.json");
    Touch(loose / "layers.json");
    fs::create_directories(empty);
  }
};

TEST(ContentRoot, SearchOrderOptionEnvironmentInstalledSourceTree) {
  const Layout l;
  const std::string loose = l.loose.string(), empty = l.empty.string();
  struct Case {
    const char* what;
    std::string option;
    // Both a null pointer and an empty string stand for an unset variable; the rows use one or the
    // other.
    const char* env;
    std::string program;
    std::optional<std::string> found;
    const char* errorMentions;
  };
  const std::string installed = (l.prefix / "share" / "tarnova").string();
  const std::string source = (l.tree / "content").string();
  // Where the option wins, the environment names a bad folder, so consulting it first would fail.
  // The two rows with a bad named folder use a program that has an installed copy: the search must
  // report the mistake and not fall back to that copy.
  const Case cases[] = {
      {"option wins", loose, empty.c_str(), l.installedProgram, loose, nullptr},
      {"environment before the install", "", loose.c_str(), l.installedProgram, loose, nullptr},
      {"installed beside the program", "", "", l.installedProgram, installed, nullptr},
      {"source tree above the build", "", nullptr, l.builtProgram, source, nullptr},
      {"a named folder that is not content", empty, nullptr, l.installedProgram, std::nullopt, "--content"},
      {"an environment folder that is not content", "", empty.c_str(), l.installedProgram, std::nullopt,
       "TARNOVA_CONTENT"},
      {"nothing found", "", nullptr, l.strayProgram, std::nullopt, "share/tarnova"},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto found = engine::ContentRoot::Find(c.option, c.env, c.program, &error);
    EXPECT_EQ(found, c.found) << c.what;
    if (c.errorMentions) {
      EXPECT_NE(error.find(c.errorMentions), std::string::npos) << c.what << ": " << error;
      // Only when neither the option nor the environment named a folder does the message have to
      // tell the user how to name one.
      if (c.option.empty() && !c.env) {
        EXPECT_NE(error.find("pass --content DIR or set TARNOVA_CONTENT"), std::string::npos) << error;
      }
    }
  }
}

TEST(ContentRoot, ThisTestProgramFindsTheCheckoutsContent) {
  // The test binary lives in the build tree inside the checkout.
  std::string error;
  const auto found = engine::ContentRoot::Find("", nullptr, engine::ContentRoot::ProgramPath(), &error);
  ASSERT_TRUE(found) << error;
  // Compares the folders themselves and not their spelling, so a symbolic link or a relative part
  // in either path does not matter.
  EXPECT_TRUE(fs::equivalent(*found, testsupport::ContentDir()));
}

}  // namespace
