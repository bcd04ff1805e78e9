#pragma once
// Finds the content folder without relying on the current folder, in this
// order: the --content option, $TARNOVA_CONTENT, the folder installed beside
// the program (PREFIX/share/tarnova for PREFIX/bin/program), then the source
// tree's content/ above the program (a build inside the checkout). A folder
// counts as content when it holds layers.json.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class ContentRoot {
 public:
  // The folder to load content from, or nullopt with *error saying what was
  // tried and how to point at content. A folder named by the option or the
  // environment that is not content is an error, never skipped.
  static std::optional<std::string> Find(const std::string& option, std::string* error);
  // The same search from a given program path and environment value (tests).
  static std::optional<std::string> Find(const std::string& option, const char* environment,
                                         const std::string& programPath, std::string* error);
  static bool IsContentFolder(const std::string& dir);
  // This process's executable (/proc/self/exe), or "" when it cannot be read.
  static std::string ProgramPath();
};

}  // namespace engine
