/*
 * Reduces a system locale tag to its language part and maps that to an English name through a
 * fixed table.
 */
#include "engine/input/DeviceInfo.h"

#include <cctype>
#include <utility>

namespace engine::input {

// Country, script and encoding suffixes play no part: "EN_us.UTF-8" is cut to "en" and gives
// English. An empty locale, or a code of three letters, matches no entry and gives "Unknown".
std::string LanguageNameFromLocale(std::string_view locale) {
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // tolower is undefined for negative values, which a plain char can hold, hence the unsigned
    // cast.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  static const std::pair<std::string_view, std::string_view> kLanguages[] = {
      {"en", "English"}, {"zh", "Chinese"}, {"es", "Spanish"}, {"ru", "Russian"},
      {"pl", "Polish"}, {"fr", "French"}, {"ja", "Japanese"}, {"pt", "Portuguese"},
      {"uk", "Ukrainian"}, {"ko", "Korean"}, {"de", "German"}, {"vi", "Vietnamese"},
      {"ar", "Arabic"}, {"hi", "Hindi"}, {"it", "Italian"}, {"nl", "Dutch"},
      {"tr", "Turkish"}, {"sv", "Swedish"}, {"cs", "Czech"}, {"el", "Greek"},
      {"he", "Hebrew"}, {"th", "Thai"}, {"id", "Indonesian"}, {"fi", "Finnish"},
      {"da", "Danish"}, {"no", "Norwegian"}, {"nb", "Norwegian"}, {"hu", "Hungarian"},
      {"ro", "Romanian"}, {"bg", "Bulgarian"}, {"be", "Belarusian"},
  };
  for (auto& [c, name] : kLanguages)
    if (code == c) return std::string(name);
  return "Unknown";
}

}  // namespace engine::input
