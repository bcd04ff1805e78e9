#pragma once
// The languages of the translation table, in table order. The name is what
// the player data store keeps under "language" and what the table's header
// names; the dictionary name is the member that holds the language's texts.
#include <array>
#include <optional>
#include <string_view>

namespace game {

enum class Language : int {
  English,
  Chinese,
  Spanish,
  Russian,
  Polish,
  French,
  Japanese,
  Portuguese,
  Ukrainian,
  Korean,
  German,
  Vietnamese,
  Arabic,
  Hindi,
};

inline constexpr int kLanguageCount = 14;

struct LanguageInfo {
  Language language;
  std::string_view name;
  std::string_view dictionary;
};

const std::array<LanguageInfo, kLanguageCount>& Languages();
std::string_view LanguageName(Language language);
// Exact match of a language name; nullopt for anything else (including "").
std::optional<Language> LanguageFromName(std::string_view name);

}  // namespace game
