#pragma once
// The settings file (TOML) with built-in defaults and command-line overrides.
// Keys are dotted paths ("lobby.host"). Search order for the file: an explicit
// path (--config), $TARNOVA_CONFIG, $XDG_CONFIG_HOME/tarnova/tarnova.toml (or
// ~/.config/tarnova/tarnova.toml), then ./tarnova.toml. A missing file on the
// search path is skipped; a named file that is missing, any file that is not
// a regular file or cannot be read or parsed, and a key of the wrong type are
// errors. Unknown keys and tables are warned about and ignored.
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Settings {
 public:
  enum class Type { String, Int, Float, Bool };
  struct Key {
    const char* name;
    Type type;
    const char* defaultValue;  // nullptr: unset unless the file sets it
  };
  // Every key the programs read, with its type and default.
  static const std::vector<Key>& Keys();

  Settings();

  // Loads the first file of the search path. Returns false (with a message)
  // when a file cannot be used; the settings are then unchanged.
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
