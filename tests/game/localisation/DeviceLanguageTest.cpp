/*
 * Checks how the game finds a starting language from the system locale, and how the language
 * menu's positions and names convert into each other. The locale is looked up through a function
 * passed in, so the tests use a map and never touch the real environment. Detection gives no value
 * when nothing fits and leaves the fallback to its caller, whereas the menu lookup falls back to
 * English.
 */
#include "game/localisation/DeviceLanguage.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/localisation/Language.h"
#include "game/localisation/MenuLanguages.h"

namespace game {
namespace {

TEST(DeviceLanguageTest, LocaleNamesMapToTableLanguages) {
  struct Case {
    std::string locale;
    std::optional<std::string> language;
  };
  // The language code alone decides: territory, character set and modifier are ignored, "-"
  // separates as well as "_", and case does not matter. A full word such as "english" is not a
  // code and gives no value.
  const std::vector<Case> cases = {
      {"en_US.UTF-8", "English"},   {"en_GB", "English"},          {"zh_CN.UTF-8", "Chinese"},
      {"zh_TW.Big5", "Chinese"},    {"zh-Hant", "Chinese"},        {"es_MX.UTF-8", "Spanish"},
      {"fr_CA", "French"},          {"ru_RU.KOI8-R", "Russian"},   {"pt_BR.UTF-8", "Portuguese"},
      {"pl_PL", "Polish"},          {"de_AT.UTF-8@euro", "German"}, {"ja_JP.eucJP", "Japanese"},
      {"vi_VN", "Vietnamese"},      {"ko_KR.UTF-8", "Korean"},     {"ar_EG.UTF-8", "Arabic"},
      {"uk_UA.UTF-8", "Ukrainian"}, {"DE_de", "German"},
      {"hi_IN.UTF-8", std::nullopt},  // the first-run table has no Hindi
      {"it_IT.UTF-8", std::nullopt},  {"C", std::nullopt},           {"POSIX", std::nullopt},
      {"C.UTF-8", std::nullopt},      {"", std::nullopt},            {"english", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(DeviceLanguage::FromLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceLanguageTest, MessageLocaleFollowsThePosixOrder) {
  std::map<std::string, std::string> env;
  // Captures env by reference, so the changes made below are seen by later calls. An unset
  // variable gives no value, which is not the same as one set to an empty string.
  const DeviceLanguage::Environment read = [&env](const char* name) -> std::optional<std::string> {
    auto it = env.find(name);
    if (it == env.end()) return std::nullopt;
    return it->second;
  };
  EXPECT_EQ(DeviceLanguage::Detect(read), std::nullopt);
  env["LANG"] = "ko_KR.UTF-8";
  EXPECT_EQ(DeviceLanguage::Detect(read), "Korean");
  // LANG stays set from here on, so the change of result shows that LC_MESSAGES outranks it;
  // LC_ALL then outranks both.
  env["LC_MESSAGES"] = "fr_FR.UTF-8";
  EXPECT_EQ(DeviceLanguage::Detect(read), "French");
  env["LC_ALL"] = "";  // set but empty does not count
  EXPECT_EQ(DeviceLanguage::Detect(read), "French");
  env["LC_ALL"] = "ja_JP.UTF-8";
  EXPECT_EQ(DeviceLanguage::SystemLocale(read), "ja_JP.UTF-8");
  EXPECT_EQ(DeviceLanguage::Detect(read), "Japanese");
}

TEST(MenuLanguagesTest, DropdownOptionsMapToLanguageNames) {
  const std::vector<std::string> expected = {"English", "Chinese",   "Spanish", "French",     "Japanese",
                                             "German",  "Portuguese", "Russian", "Polish",     "Ukrainian",
                                             "Korean",  "Vietnamese", "Arabic",  "Hindi"};
  // Goes both ways for each option, so the two lookups cannot drift apart. The order is the menu's
  // own and must match expected exactly.
  for (int v = 0; v < 14; ++v) {
    const auto name = MenuLanguages::GetLanguageFromDropdownValue(v);
    EXPECT_EQ(name, expected[static_cast<std::size_t>(v)]);
    EXPECT_TRUE(LanguageFromName(name).has_value()) << name;  // every option is a table language
    EXPECT_EQ(MenuLanguages::DropdownValueOf(name), v);
  }
  // An unknown position falls back to English, but an unknown name gives -1 and not English's
  // position 0, so the caller can tell it was not found.
  for (int v : {-1, 14, 1000}) EXPECT_EQ(MenuLanguages::GetLanguageFromDropdownValue(v), "English");
  EXPECT_EQ(MenuLanguages::DropdownValueOf("Klingon"), -1);
}

}  // namespace
}  // namespace game
