/*
 * Checks how a Translator turns keys into texts, from a small table handed over as text and a
 * callable that supplies the current language. The first lookup fills the dictionaries, and later
 * lookups pick one by the language the callable returns at that moment. Lookups fall back from the
 * language to English and then to the key. The same lookup serves marked keys inside longer
 * messages, which a sender wraps in backticks and the receiver expands. The last test covers
 * installing a translator in a world and finding the content directory.
 */
#include "game/localisation/Translator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace game {
namespace {

// The last two rows are short: "Owned" has an empty English cell and ends after Chinese, "knocked
// out" ends after Russian. They supply the fallback cases with empty and absent cells.
const char* kTable =
    "\"Key\",\"English\",\"Chinese\",\"Spanish\",\"Russian\",\"Polish\",\"French\",\"Japanese\","
    "\"Portuguese\",\"Ukrainian\",\"Korean\",\"German\",\"Vietnamese\",\"Arabic\",\"Hindi\"\n"
    "\"Victory\",\"Victory\",\"胜利\",\"Victoria\",\"Победа\",\"Zwycięstwo\",\"Victoire\",\"勝利\","
    "\"Vitória\",\"Перемога\",\"승리\",\"Sieg\",\"Chiến thắng\",\"النصر\",\"विजय\"\n"
    "\"Bot\",\"Bot\",\"机器人\",\"Bot\",\"Бот\",\"Bot\",\"Bot\",\"ボット\",\"Bot\",\"Бот\",\"봇\",\"Bot\","
    "\"Bot\",\"روبوت\",\"बॉट\"\n"
    "\"Owned\",\"\",\"已拥有\"\n"
    "\"knocked out\",\"knocked out\",\"击倒了\",\"noqueó a\",\"вырубил\"\n";

// The callable captures this and reads the member at call time, so a test changes language by
// assigning the string. A copied or moved fixture would leave it pointing at the old object.
struct Fixture {
  std::string language;
  Translator translator{"unused", [this] { return language; }};
  Fixture() { translator.UseTableText(kTable); }
};

TEST(TranslatorTest, TranslateFallsBackToEnglishAndThenToTheKey) {
  struct Case {
    std::string language, key, shown;
  };
  // German is column 11, while the "knocked out" row ends at column 4, so that case has to reach
  // past its own language.
  const std::vector<Case> cases = {
      {"Russian", "Victory", "Победа"},
      {"Hindi", "Victory", "विजय"},
      {"", "Victory", "Victory"},            // nothing stored: English
      {"Klingon", "Victory", "Victory"},     // not a table language: English
      {"russian", "Victory", "Victory"},     // names match exactly
      {"Russian", "Tie", "Tie"},             // absent key shows as itself
      {"English", "Owned", "Owned"},         // empty text shows the key
      {"Chinese", "Owned", "已拥有"},
      {"German", "knocked out", "knocked out"},  // row too short for German
      {"Spanish", "knocked out", "noqueó a"},
  };
  Fixture f;
  for (const auto& c : cases) {
    f.language = c.language;
    EXPECT_EQ(f.translator.Translate(c.key), c.shown) << c.language << " / " << c.key;
  }
}

TEST(TranslatorTest, FillsOnceOnFirstUseAndFollowsTheStoredLanguage) {
  Fixture f;
  // UseTableText alone does not count as initialised; the first Translate does the filling.
  EXPECT_FALSE(f.translator.isInit());
  f.language = "French";
  EXPECT_EQ(f.translator.Translate("Victory"), "Victoire");
  EXPECT_TRUE(f.translator.isInit());
  f.language = "Korean";  // read on every call
  EXPECT_EQ(f.translator.Translate("Victory"), "승리");
  // Compares addresses: an unknown name gets the English dictionary itself, not an equal copy.
  EXPECT_EQ(&f.translator.GetAllValues("Whatever"), &f.translator.GetAllValues("English"));
  EXPECT_EQ(&f.translator.GetAllValues(""), &f.translator.Dictionary(Language::English));
  EXPECT_EQ(*f.translator.GetAllValues("Japanese").Find("Bot"), "ボット");
}

TEST(TranslatorTest, MissingTableLeavesEveryTextAsItsKey) {
  engine::LogCapture log;
  log.Silence();
  Translator translator("/nonexistent-content", [] { return std::string("German"); });
  EXPECT_EQ(translator.Translate("Victory"), "Victory");
  EXPECT_EQ(translator.Translate("Defeat"), "Defeat");
  // A failed load counts as initialised too, which is why two lookups leave a single warning.
  EXPECT_TRUE(translator.isInit());
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 1);  // not retried on every call
}

TEST(TranslatorTest, ServerUnpackTranslateExpandsMarkers) {
  struct Case {
    std::string sent, shown;
  };
  // Backticks alternate between opening and closing a key, so two adjoining markers need nothing
  // between them and a lone backtick opens a key without a text.
  const std::vector<Case> cases = {
      {"no markers, unchanged", "no markers, unchanged"},
      {"`Bot` 3", "Бот 3"},
      {"<color=#FF0000>`Bot`</color> `knocked out` x", "<color=#FF0000>Бот</color> вырубил x"},
      {"`Unknown key`", "Unknown key"},
      {"``", ""},
      {"`Bot``Victory`", "БотПобеда"},
      {"ends `inside an open key", "ends "},  // an unclosed key is dropped
      {"`", ""},
      {"", ""},
  };
  Fixture f;
  f.language = "Russian";
  for (const auto& c : cases) EXPECT_EQ(f.translator.ServerUnpackTranslate(c.sent), c.shown) << c.sent;
  // PrepareTranslate is static and knows no language: it just wraps the key, leaving the choice of
  // language to whoever unpacks it.
  EXPECT_EQ(Translator::PrepareTranslate("joined the game"), "`joined the game`");
  EXPECT_EQ(f.translator.ServerUnpackTranslate(Translator::PrepareTranslate("Victory")), "Победа");
}

TEST(TranslatorTest, OneTranslatorPerWorld) {
  engine::World a, b;
  EXPECT_EQ(Translator::Get(a), nullptr);
  Translator& ta = Translator::Install(a, "x", [] { return std::string("Polish"); });
  ta.UseTableText(kTable);
  EXPECT_EQ(Translator::Get(a), &ta);
  EXPECT_EQ(Translator::Get(b), nullptr);
  EXPECT_EQ(Translator::Get(a)->Translate("Victory"), "Zwycięstwo");

  engine::Settings settings;
  // Without the setting, the directory falls back to "content".
  EXPECT_EQ(Translator::ContentDirectory(settings), "content");
  settings.Set("content.dir", "/opt/tarnova/content");
  EXPECT_EQ(Translator::ContentDirectory(settings), "/opt/tarnova/content");
}

}  // namespace
}  // namespace game
