/*
 * Loads the translation table on demand and looks up texts in the current language. Translate gets
 * the language name from the source, GetAllValues turns it into a dictionary, and Dictionary runs
 * Init if nothing has been loaded yet. Composed texts carry keys between markers, written by
 * PrepareTranslate and resolved by ServerUnpackTranslate.
 */
#include "game/localisation/Translator.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/localisation/CSVLoader.h"

namespace game {

Translator::Translator(std::string contentDir, LanguageSource language)
    : contentDir_(std::move(contentDir)), language_(std::move(language)) {}

Translator* Translator::Get(const engine::World& world) { return world.Get<Translator>(); }

Translator& Translator::Install(engine::World& world, std::string contentDir, LanguageSource language) {
  return world.Emplace<Translator>(std::move(contentDir), std::move(language));
}

std::string Translator::ContentDirectory(const engine::Settings& settings) {
  std::string dir = settings.Has("content.dir") ? settings.GetString("content.dir") : std::string();
  return dir.empty() ? std::string("content") : dir;
}

void Translator::Init() {
  // Add keeps the first text of a key, so without clearing, a second Init would keep the old
  // texts.
  for (auto& dictionary : dictionaries_) dictionary.Clear();
  CSVLoader loader(contentDir_);
  if (tableText_) {
    loader.SetCSV(*tableText_);
  } else if (!loader.LoadCSV(kTableResource)) {
    // Marking the failed load as done stops every later lookup from trying the file again; only an
    // explicit Init does.
    isInit_ = true;  // logged once; every text then shows as its key
    return;
  }
  for (const auto& info : Languages()) {
    TranslationDictionary column = loader.GetDictionaryValuies(info.name);
    auto& dictionary = dictionaries_[static_cast<int>(info.language)];
    for (auto& [key, text] : column.entries()) dictionary.Add(key, text);
  }
  isInit_ = true;
  engine::Log::Info("Translations: " + std::to_string(dictionaries_[0].size()) + " keys in " +
                    std::to_string(kLanguageCount) + " languages");
}

const TranslationDictionary& Translator::Dictionary(Language language) {
  if (!isInit_) Init();
  return dictionaries_[static_cast<int>(language)];
}

const TranslationDictionary& Translator::GetAllValues(std::string_view languageName) {
  return Dictionary(LanguageFromName(languageName).value_or(Language::English));
}

std::string Translator::Translate(std::string_view key) {
  // Without a language source the name matches no language, and GetAllValues falls back to
  // English.
  const TranslationDictionary& dictionary = GetAllValues(language_ ? language_() : std::string());
  const std::string* text = dictionary.Find(key);
  if (!text || text->empty()) return std::string(key);
  return *text;
}

std::string Translator::PrepareTranslate(std::string_view key) {
  std::string marked;
  marked.reserve(key.size() + 2);
  marked += kMarker;
  marked += key;
  marked += kMarker;
  return marked;
}

std::string Translator::ServerUnpackTranslate(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  bool inKey = false;
  std::size_t keyStart = 0;
  // Each marker toggles between plain text and key. In "`Hi` Bob" the marker at 0 sets keyStart to
  // 1, the one at 3 translates substr(1, 2), "Hi", and " Bob" is copied as it is. Inserted
  // translations are not scanned for markers again.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != kMarker) {
      if (!inKey) result += text[i];
      continue;
    }
    if (inKey) result += Translate(text.substr(keyStart, i - keyStart));
    inKey = !inKey;
    keyStart = i + 1;
  }
  return result;
}

}  // namespace game
