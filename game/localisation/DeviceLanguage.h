#pragma once
// The language chosen for a first run from the system's language. On Linux
// that is the message locale: LC_ALL, else LC_MESSAGES, else LANG (the first
// one set and not empty), such as "pt_BR.UTF-8".
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

class DeviceLanguage {
 public:
  // Reads an environment variable; nullopt when it is not set.
  using Environment = std::function<std::optional<std::string>(const char*)>;

  // The process environment.
  static Environment ProcessEnvironment();
  // The system locale name, or "" when none is set.
  static std::string SystemLocale(const Environment& environment = ProcessEnvironment());
  // The table language for a locale name ("zh_TW.UTF-8" -> "Chinese"), or
  // nullopt for a language the table does not map (English is used then).
  static std::optional<std::string> FromLocale(std::string_view locale);
  // FromLocale(SystemLocale(environment)).
  static std::optional<std::string> Detect(const Environment& environment = ProcessEnvironment());
};

}  // namespace game
