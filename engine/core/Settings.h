#pragma once
// The settings file (TOML) with built-in defaults and command-line overrides.
// Keys are dotted paths ("lobby.host"). Search order for the file: an explicit
// path (--config), $TARNOVA_CONFIG, $XDG_CONFIG_HOME/tarnova/tarnova.toml (or
// ~/.config/tarnova/tarnova.toml), then ./tarnova.toml. A missing file is not
// an error; an unreadable one is reported and the defaults stay.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Settings {
 public:
  Settings();

  // Loads the first file of the search path. Returns false (with a message)
  // only when a file exists but cannot be parsed.
  bool Load(const std::string& explicitPath, std::string* error);
  bool LoadText(const std::string& toml, const std::string& origin, std::string* error);
  // "key=value" from the command line; returns false on a malformed one.
  bool ApplyOverride(const std::string& assignment);
  void Set(const std::string& key, const std::string& value);

  std::string GetString(const std::string& key) const;
  int GetInt(const std::string& key) const;
  double GetFloat(const std::string& key) const;
  bool GetBool(const std::string& key) const;
  bool Has(const std::string& key) const;

  // The file that was loaded, or "" when only defaults apply.
  const std::string& source() const { return source_; }
  static std::vector<std::string> SearchPath(const std::string& explicitPath);

 private:
  std::map<std::string, std::string> values_;
  std::string source_;
};

}  // namespace engine
