// The installed programs run from an empty folder outside the source tree,
// with no TARNOVA_CONTENT: they find the content installed beside them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/support/TestDisplay.h"
#include "tests/support/TestPaths.h"
#ifdef TARNOVA_WITH_CLIENT
#include "engine/render/GlContext.h"
#endif

namespace {
namespace fs = std::filesystem;

using testsupport::ReadFile;

// The code stays -1 unless the command exits normally, so a run that never finished cannot pass
// for exit code 0 or 2.
struct Result {
  int code = -1;
  std::string out, err;
};

// The install runs once for the whole suite and its prefix is shared through static members, while
// each test gets a fresh home and working folder, so files that one test's programs write there
// cannot reach another.
class InstalledPrograms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    prefix_ = testsupport::MakeTempDir("install-prefix");
    const std::string log = prefix_ + "/install.log";
    // Both output streams go to the log, which is read back only on failure, so that SetUp can
    // show it.
    installCode_ = std::system(("cmake --install '" TARNOVA_BUILD_DIR "' --prefix '" + prefix_ + "' > '" + log +
                                "' 2>&1").c_str());
    if (installCode_ != 0) installLog_ = ReadFile(log);
  }

  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a failed install is reported
    // with its log instead of as missing programs.
    ASSERT_EQ(installCode_, 0) << installLog_;
    home_ = testsupport::MakeTempDir("install-home");
    cwd_ = testsupport::MakeTempDir("install-cwd");
  }

  // Runs an installed program from an empty folder, with a home of its own
  // and none of the variables that point into the source tree.
  Result Run(const std::string& program, const std::string& args, const std::string& extraEnv = "") const {
    // The captured output goes to the home folder, which keeps the working folder empty when the
    // program starts.
    const std::string out = home_ + "/out.txt", err = home_ + "/err.txt";
    // The paths are quoted, but extraEnv and args are pasted in bare: the shell splits args into
    // words, and extraEnv must be NAME=value, since it stands among the assignments env reads
    // before the program path.
    const std::string command = "cd '" + cwd_ + "' && env -u TARNOVA_CONTENT -u TARNOVA_CONFIG -u TARNOVA_SOURCE_DIR" +
                                " HOME='" + home_ + "' XDG_CONFIG_HOME='" + home_ + "/config' XDG_DATA_HOME='" + home_ +
                                "/data' XDG_CACHE_HOME='" + home_ + "/cache' " + extraEnv + " '" + prefix_ + "/bin/" +
                                program + "' " + args + " > '" + out + "' 2> '" + err + "'";
    Result r;
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code itself, so the code has to be unpacked
    // before a test can compare it with 0 or 2.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(out);
    r.err = ReadFile(err);
    return r;
  }

  static inline std::string prefix_, installLog_;
  static inline int installCode_ = -1;
  std::string home_, cwd_;
};

TEST_F(InstalledPrograms, DedicatedServerStartsAMatchFromTheSampleSettings) {
  const Result r = Run("tarnova-server", "--config '" + prefix_ + "/share/doc/tarnova/tarnova.toml' --port 0 " +
                                             "--seconds 2 --data-dir '" + home_ + "/server-data'");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("dedicated server 'TARNOVA server' on port "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("clock: waiting for players"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("warning"), std::string::npos) << "the sample file warns of nothing:\n" << r.err;
  EXPECT_NE(r.err.find("stopping after the set time"), std::string::npos) << r.err;
}

TEST_F(InstalledPrograms, PrefsPrintsTheStoreAndTheLobbyReadsItsOptions) {
  const Result prefs = Run("tarnova", "prefs");
  EXPECT_EQ(prefs.code, 0) << prefs.err;
  // With exceptions turned off, unreadable output gives a discarded value that is not an object,
  // so the next check fails and prints the text.
  const auto json = nlohmann::json::parse(prefs.out, nullptr, false);
  ASSERT_TRUE(json.is_object()) << prefs.out;
  EXPECT_TRUE(json.contains("intDict") && json.contains("stringListDict")) << prefs.out;

  const Result lobby = Run("tarnova-lobby", "servers --log-level warning");
  EXPECT_EQ(lobby.code, 0) << lobby.err;
  EXPECT_EQ(Run("tarnova-lobby", "--port 0").code, 2);
}

TEST_F(InstalledPrograms, ScreenshotWritesAPicture) {
#ifndef TARNOVA_WITH_CLIENT
  GTEST_SKIP() << "built without the client";
#else
  const std::string display = testsupport::EnsureTestDisplay();
  {
    // This context only probes whether GL works here; without it the test is skipped rather than
    // failed.
    std::string error;
    engine::render::GlContextOptions o;
    o.width = 32;
    o.height = 32;
    if (!engine::render::GlContext::Create(o, &error)) GTEST_SKIP() << "no display or offscreen GL here: " << error;
  }
  const Result r = Run("tarnova", "--screenshot shot.png --map warehouse --size 320",
                       display.empty() ? std::string() : "DISPLAY=" + display);
  EXPECT_EQ(r.code, 0) << r.err;
  // The relative name given to --screenshot lands in cwd_, because Run changes into that folder
  // first.
  const std::string png = ReadFile(cwd_ + "/shot.png");
  ASSERT_GE(png.size(), 8u) << r.err;
  // The eight bytes are the PNG signature.
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
#endif
}

}  // namespace
