/*
 * Picks the folder for the data files and checks whether it can be used. Resolve takes the first
 * non-empty choice without testing it; Check examines a folder on disk and, when asked, creates
 * it.
 */
#include "game/persistence/DataFolder.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Settings.h"

namespace game {
namespace fs = std::filesystem;

std::string DataFolder::UserDefault() {
  // XDG base directories must be absolute; a relative value is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/tarnova";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tarnova";
  // With neither variable usable, the folder is relative to the working directory.
  return "tarnova-data";
}

std::string DataFolder::Resolve(const std::string& commandLine, const engine::Settings* settings) {
  if (!commandLine.empty()) return commandLine;
  if (settings) {
    const std::string configured = settings->GetString("data.dir");
    if (!configured.empty()) return configured;
  }
  return UserDefault();
}

bool DataFolder::Check(const std::string& folder, bool create, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = "data folder " + folder + " " + why;
    return false;
  };
  if (folder.empty()) return fail("is empty");
  // The calls that take ec report a failed lookup through it instead of throwing.
  std::error_code ec;
  const fs::path path(folder);
  if (fs::exists(path, ec)) return fs::is_directory(path, ec) ? true : fail("exists but is not a folder");
  if (create) {
    // Makes missing parents as well.
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path, ec)) return fail("cannot be created (" + ec.message() + ")");
    return true;
  }
  // Without writing: the nearest part of the path that exists must be a folder.
  for (fs::path parent = fs::absolute(path, ec).parent_path(); !parent.empty(); parent = parent.parent_path()) {
    if (fs::exists(parent, ec)) {
      if (!fs::is_directory(parent, ec)) return fail("cannot be created (" + parent.string() + " is not a folder)");
      return true;
    }
    // The parent of a root is the root itself, so without this stop the loop would not end.
    if (parent == parent.root_path()) break;
  }
  return true;
}

}  // namespace game
