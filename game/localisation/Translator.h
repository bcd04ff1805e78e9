#pragma once
// Shown texts in the player's language. Holds one dictionary per language,
// filled from the table resource "Translations" on first use; Translate reads
// the player's language on every call, so a change of language applies to
// every text produced after it. One Translator per world (World::Get).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "game/localisation/Language.h"
#include "game/localisation/TranslationDictionary.h"

namespace engine {
class Settings;
class World;
}  // namespace engine

namespace game {

class Translator {
 public:
  // The stored "language" (a language name, or "" when none is stored).
  using LanguageSource = std::function<std::string()>;

  static constexpr std::string_view kTableResource = "Translations";
  static constexpr char kMarker = '`';

  // The table is read from contentDir/Translations.csv when first needed.
  explicit Translator(std::string contentDir, LanguageSource language = {});

  // The world's translator, or nullptr.
  static Translator* Get(const engine::World& world);
  // Creates the world's translator (owned by the world) and registers it.
  static Translator& Install(engine::World& world, std::string contentDir,
                             LanguageSource language = {});
  // The content folder setting ("content.dir"), "content" when unset.
  static std::string ContentDirectory(const engine::Settings& settings);

  void SetLanguageSource(LanguageSource language) { language_ = std::move(language); }
  // Uses this table text instead of the resource (for tools and tests);
  // takes effect at the next Init.
  void UseTableText(std::string csv) { tableText_ = std::move(csv); }

  // The text of key in the player's language; the key itself when it is
  // absent or its text is empty.
  std::string Translate(std::string_view key);
  // The dictionary of the language with exactly this name; any other name
  // gives English. Fills the dictionaries first if needed.
  const TranslationDictionary& GetAllValues(std::string_view languageName);
  const TranslationDictionary& Dictionary(Language language);
  // Fills the dictionaries from the table (again, if called again).
  void Init();
  bool isInit() const { return isInit_; }

  // The key as a marker for texts composed by the host: "`" + key + "`".
  static std::string PrepareTranslate(std::string_view key);
  // Replaces every marker by its translation; a marker left open at the end
  // of the text is dropped.
  std::string ServerUnpackTranslate(std::string_view text);

 private:
  std::string contentDir_;
  LanguageSource language_;
  std::optional<std::string> tableText_;
  std::array<TranslationDictionary, kLanguageCount> dictionaries_;
  bool isInit_ = false;
};

}  // namespace game
