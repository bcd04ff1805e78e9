/*
 * Keeps one constant table of the supported languages and answers lookups over it in both
 * directions. Going from a language to its name indexes the table by enum value, while going from
 * a name to a language scans the rows.
 */
#include "game/localisation/Language.h"

namespace game {

const std::array<LanguageInfo, kLanguageCount>& Languages() {
  // Rows must stay in enum order, because LanguageName uses the enum value as the row index:
  // Russian is 3 and sits in row 3. A missing row would still compile and leave an entry with an
  // empty name.
  static constexpr std::array<LanguageInfo, kLanguageCount> table = {{
      {Language::English, "English", "localizedEN"},
      {Language::Chinese, "Chinese", "localizedCN"},
      {Language::Spanish, "Spanish", "localizedES"},
      {Language::Russian, "Russian", "localizedRU"},
      {Language::Polish, "Polish", "localizedPL"},
      {Language::French, "French", "localizedFR"},
      {Language::Japanese, "Japanese", "localizedJP"},
      {Language::Portuguese, "Portuguese", "localizedPU"},
      {Language::Ukrainian, "Ukrainian", "localizedUA"},
      {Language::Korean, "Korean", "localizedKO"},
      {Language::German, "German", "localizedDE"},
      {Language::Vietnamese, "Vietnamese", "localizedVN"},
      {Language::Arabic, "Arabic", "localizedAB"},
      {Language::Hindi, "Hindi", "localizedHI"},
  }};
  return table;
}

std::string_view LanguageName(Language language) {
  return Languages()[static_cast<int>(language)].name;
}

std::optional<Language> LanguageFromName(std::string_view name) {
  for (const auto& info : Languages())
    if (info.name == name) return info.language;
  return std::nullopt;
}

}  // namespace game
