/*
 * Maps the system's locale name to one of the table's language names. SystemLocale picks the
 * variable, FromLocale reduces its value to a language code and looks it up, and Detect chains the
 * two. The environment is passed in as a function, so a caller can supply its own values.
 */
#include "game/localisation/DeviceLanguage.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

namespace game {

DeviceLanguage::Environment DeviceLanguage::ProcessEnvironment() {
  return [](const char* name) -> std::optional<std::string> {
    // Copied at once, because a later change to the environment may invalidate the pointer.
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
  };
}

std::string DeviceLanguage::SystemLocale(const Environment& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    std::optional<std::string> value = environment(name);
    if (value && !value->empty()) return *value;
  }
  return {};
}

std::optional<std::string> DeviceLanguage::FromLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier]; other systems write "zh-Hant".
  const std::size_t end = locale.find_first_of("_-.@");
  // "pt_BR.UTF-8" is cut to "pt" and gives Portuguese; "C.UTF-8" becomes "c" and matches nothing.
  std::string code(locale.substr(0, end));
  // tolower is undefined for negative values, hence the cast to unsigned char.
  for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 13> table = {{
      {"en", "English"},
      {"zh", "Chinese"},
      {"es", "Spanish"},
      {"fr", "French"},
      {"ru", "Russian"},
      {"pt", "Portuguese"},
      {"pl", "Polish"},
      {"de", "German"},
      {"ja", "Japanese"},
      {"vi", "Vietnamese"},
      {"ko", "Korean"},
      {"ar", "Arabic"},
      {"uk", "Ukrainian"},
  }};
  for (const auto& [iso, name] : table)
    if (code == iso) return std::string(name);
  return std::nullopt;
}

std::optional<std::string> DeviceLanguage::Detect(const Environment& environment) {
  return FromLocale(SystemLocale(environment));
}

}  // namespace game
