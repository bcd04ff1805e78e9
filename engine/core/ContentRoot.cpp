/*
 * Finds the content folder by trying candidates in order. A folder the user names is final, and
 * only without one does the search start from the program's own path.
 */
#include "engine/core/ContentRoot.h"

#include <cstdlib>
#include <filesystem>

namespace engine {
namespace fs = std::filesystem;

// The error_code overload makes an unreadable or missing path count as false instead of throwing.
bool ContentRoot::IsContentFolder(const std::string& dir) {
  std::error_code ec;
  return !dir.empty() && fs::is_regular_file(fs::path(dir) / "layers.json", ec);
}

std::string ContentRoot::ProgramPath() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::optional<std::string> ContentRoot::Find(const std::string& option, std::string* error) {
  return Find(option, std::getenv("TARNOVA_CONTENT"), ProgramPath(), error);
}

std::optional<std::string> ContentRoot::Find(const std::string& option, const char* environment,
                                             const std::string& programPath, std::string* error) {
  // Returns an error rather than falling through, so a mistyped folder is not replaced by another
  // one.
  auto named = [&](const std::string& dir, const std::string& origin) -> std::optional<std::string> {
    if (IsContentFolder(dir)) return dir;
    if (error) *error = origin + " " + dir + " is not a content folder (it has no layers.json)";
    return std::nullopt;
  };
  if (!option.empty()) return named(option, "--content");
  if (environment && *environment) return named(environment, "TARNOVA_CONTENT:");

  std::vector<std::string> tried;
  if (!programPath.empty()) {
    const fs::path bin = fs::path(programPath).parent_path();
    // For /opt/x/bin/program this gives /opt/x/share/tarnova; the ".." is removed from the text
    // without touching the disk.
    const fs::path installed = (bin / ".." / "share" / "tarnova").lexically_normal();
    if (IsContentFolder(installed.string())) return installed.string();
    tried.push_back(installed.string());
    // A build inside the checkout: the first folder above the program that
    // holds the project's CMakeLists.txt and content/.
    std::error_code ec;
    for (fs::path dir = bin; !dir.empty(); dir = dir.parent_path()) {
      const fs::path content = dir / "content";
      // Both must be present, so an unrelated folder named content is passed over and the climb
      // goes on.
      if (fs::is_regular_file(dir / "CMakeLists.txt", ec) && IsContentFolder(content.string()))
        return content.string();
      // The parent of the root is the root itself, so without this test the loop would not end.
      if (dir == dir.root_path()) break;
    }
    tried.push_back("content/ of a source tree above " + bin.string());
  }
  if (error) {
    std::string list;
    for (const auto& t : tried) list += (list.empty() ? "" : ", ") + t;
    *error = list.empty() ? "no content folder found (the program's own path is unknown)"
                          : "no content folder found (looked in " + list + ")";
    *error += "; pass --content DIR or set TARNOVA_CONTENT";
  }
  return std::nullopt;
}

}  // namespace engine
