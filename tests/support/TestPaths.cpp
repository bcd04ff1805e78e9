/*
 * Resolves test folders from one root and hands out temporary folders. Their removal hangs on the
 * destructor of a function-local static, so it happens on a normal exit, and the folders of a
 * crashed process stay behind.
 */
#include "tests/support/TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>
#include <vector>

namespace testsupport {
namespace fs = std::filesystem;

std::string SourceDir() {
  if (const char* env = std::getenv("TARNOVA_SOURCE_DIR"); env && *env) return env;
  return fs::current_path().string();
}

std::string ContentDir() { return SourceDir() + "/content"; }

std::string SharedFixturesDir() {
  const fs::path candidate = fs::path(SourceDir()).parent_path() / "shared" / "fixtures";
  std::error_code ec;
  return fs::is_directory(candidate, ec) ? candidate.string() : std::string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

namespace {
struct TempDirs {
  std::mutex mutex;
  std::vector<fs::path> dirs;
  ~TempDirs() {
    std::error_code ec;
    for (auto& d : dirs) fs::remove_all(d, ec);
  }
};
TempDirs& Temps() {
  static TempDirs t;
  return t;
}
}  // namespace

std::string MakeTempDir(const std::string& prefix) {
  std::string tmpl = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer with a closing
  // null; prefix "run" becomes something like run-a1B2c3 under the system's temporary folder.
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  const char* made = mkdtemp(buf.data());
  std::string path = made ? made : tmpl;
  std::lock_guard lock(Temps().mutex);
  Temps().dirs.emplace_back(path);
  return path;
}

}  // namespace testsupport
