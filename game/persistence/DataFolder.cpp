#include "game/persistence/DataFolder.h"

#include <cstdlib>

#include "engine/core/Settings.h"

namespace game {

std::string DataFolder::UserDefault() {
  // XDG base directories must be absolute; a relative value is ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/tarnova";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/tarnova";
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

}  // namespace game
