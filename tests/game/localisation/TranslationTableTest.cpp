// Checks of the shipped table: that it parses into every language, that no
// cell is empty, that the columns are real translations, and that every key
// the code shows or the host sends has a row.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/localisation/CSVLoader.h"
#include "game/localisation/Language.h"
#include "game/localisation/Translator.h"
#include "tests/support/TestPaths.h"

namespace game {
namespace {

namespace fs = std::filesystem;

using testsupport::ReadFile;

std::string TablePath() { return testsupport::ContentDir() + "/Translations.csv"; }

// Runs the loader's own line and cell splitting over the file, so these checks see the cells the
// game sees. Index 0 is the header and is left out. An empty line is dropped only at the very end;
// one in the middle stays in as a row, where the column count can catch it.
std::vector<std::vector<std::string>> TableRows() {
  std::vector<std::vector<std::string>> rows;
  const std::string text = ReadFile(TablePath());
  const auto lines = CSVLoader::SplitLines(text);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    if (lines[i].empty() && i + 1 == lines.size()) continue;  // final line feed
    std::vector<std::string> cells;
    for (auto cell : CSVLoader::SplitLine(lines[i])) cells.emplace_back(CSVLoader::TrimCell(cell));
    rows.push_back(std::move(cells));
  }
  return rows;
}

// Code points of a UTF-8 text (the table is written by us; malformed input
// only needs not to crash).
std::vector<char32_t> CodePoints(const std::string& s) {
  // Decodes by lead byte and needs no valid input: a stray continuation byte comes out as its own
  // value, and a sequence cut off by the end of the text yields what was gathered so far.
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3 following
    // bytes. For C3 A9, extra is 1, C3 & 1F gives 3, and (3 << 6) | 0x29 gives 0xE9.
    char32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// One code point within the range, both ends included, is enough, so a translation may still hold
// digits, signs or Latin words.
bool HasScript(const std::string& text, char32_t lo, char32_t hi) {
  for (char32_t cp : CodePoints(text))
    if (cp >= lo && cp <= hi) return true;
  return false;
}

TEST(TranslationTableTest, ParsesIntoFourteenFullColumns) {
  CSVLoader loader(testsupport::ContentDir());
  // Goes through the real loader first; its column for a language must be the enumeration value
  // plus one, because column 0 holds the key.
  ASSERT_TRUE(loader.LoadCSV("Translations"));
  for (const auto& info : Languages())
    EXPECT_EQ(loader.ColumnIndex(info.name), static_cast<int>(info.language) + 1) << info.name;

  const auto rows = TableRows();
  // Guards the loops below, which would pass without checking anything on an empty table.
  ASSERT_GT(rows.size(), 100u);
  std::set<std::string> keys;
  for (const auto& row : rows) {
    // Asserts rather than expects: with a wrong cell count the column numbers reported below would
    // point at the wrong language.
    ASSERT_EQ(row.size(), 1u + kLanguageCount) << "row of " << row[0];  // a stray comma shifts columns
    for (std::size_t c = 0; c < row.size(); ++c) EXPECT_FALSE(row[c].empty()) << row[0] << " column " << c;
    EXPECT_TRUE(keys.insert(row[0]).second) << "second row for " << row[0] << " would be ignored";
  }

  Translator translator(testsupport::ContentDir());
  // With the keys known to be unique, equal sizes mean that no row was lost for a language on the
  // way into its dictionary.
  for (const auto& info : Languages())
    EXPECT_EQ(translator.Dictionary(info.language).size(), rows.size()) << info.name;
}

TEST(TranslationTableTest, ColumnsAreTranslationsInTheirOwnScripts) {
  const auto rows = TableRows();
  // Starts at 1 because value 0 is English, the column the others are compared with.
  for (int lang = 1; lang < kLanguageCount; ++lang) {
    std::size_t differing = 0;
    for (const auto& row : rows) differing += row[1 + static_cast<std::size_t>(lang)] != row[1];
    // Names and abbreviations may stay the same in a language, so more than half of the rows must
    // differ, not the whole column. With 101 rows, 51 differing ones pass (102 > 101) and 50 fail.
    EXPECT_GT(differing * 2, rows.size()) << LanguageName(static_cast<Language>(lang))
                                          << " looks like a copy of the English column";
  }
  struct Script {
    Language language;
    char32_t lo, hi;
  };
  // The Japanese range runs from kana through the Han characters, so a word written wholly in
  // kanji passes as well.
  const std::vector<Script> scripts = {
      {Language::Chinese, 0x4E00, 0x9FFF},  {Language::Japanese, 0x3040, 0x9FFF},
      {Language::Korean, 0xAC00, 0xD7AF},   {Language::Russian, 0x0400, 0x04FF},
      {Language::Ukrainian, 0x0400, 0x04FF}, {Language::Arabic, 0x0600, 0x06FF},
      {Language::Hindi, 0x0900, 0x097F},
  };
  Translator translator(testsupport::ContentDir());
  for (const char* key : {"Victory", "Settings", "Shop", "Heal 50% faster", "joined the game"}) {
    for (const auto& s : scripts) {
      const std::string* text = translator.Dictionary(s.language).Find(key);
      // Must stop the test on a missing row, since the next line dereferences the pointer.
      ASSERT_NE(text, nullptr) << key;
      EXPECT_TRUE(HasScript(*text, s.lo, s.hi)) << LanguageName(s.language) << ": " << *text;
    }
  }
}

// Keys passed as literals to Translate, PrepareTranslate or a one-line helper
// that forwards to them, and markers written into string literals, in every
// game source outside this module.
std::set<std::string> KeysUsedByCode() {
  // Captures the name of a function whose body starts by returning a Translate or PrepareTranslate
  // call, with or without a qualifier. From "std::string Tr(const char* k) { return
  // Translator::Translate(k); }" it takes "Tr".
  static const std::regex wrapper(
      R"re((\w+)\s*\([^()]*\)\s*(?:const\s*)?\{\s*return\s+(?:[\w:]*(?:::|\.|->))?(?:Prepare)?Translate\()re");
  static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
  static const std::regex marker("`([^`]+)`");
  // The texts are gathered before the search because a helper defined in one file may be called
  // from another; its name has to be in the call pattern before the first file is scanned.
  std::vector<std::string> sources;
  const fs::path game = fs::path(testsupport::SourceDir()) / "game";
  for (const auto& entry : fs::recursive_directory_iterator(game)) {
    const auto ext = entry.path().extension();
    if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
    if (entry.path().string().find("/game/localisation/") != std::string::npos) continue;
    sources.push_back(ReadFile(entry.path()));
  }
  std::string names = "Translate|PrepareTranslate";
  for (const auto& text : sources)
    for (std::sregex_iterator it(text.begin(), text.end(), wrapper), end; it != end; ++it)
      names += "|" + (*it)[1].str();
  // A call counts when its sole argument is one string literal closed by the parenthesis; a
  // literal joined to something else does not match. The character before the name must not belong
  // to an identifier, so a longer name that merely ends in "Translate" is left out.
  const std::regex call("(?:^|[^A-Za-z0-9_])(?:" + names + R"re()\(\s*"((?:[^"\\]|\\.)*)"\s*\))re");

  std::set<std::string> keys;
  for (const auto& text : sources) {
    std::stringstream lines(text);
    // Matching goes line by line, so name, literal and closing parenthesis have to stand on one
    // line to be found.
    for (std::string line; std::getline(lines, line);) {
      const auto first = line.find_first_not_of(" \t");
      if (first != std::string::npos && line.compare(first, 2, "//") == 0) continue;  // comments quote loosely
      for (std::sregex_iterator it(line.begin(), line.end(), call), end; it != end; ++it) keys.insert((*it)[1]);
      for (std::sregex_iterator it(line.begin(), line.end(), literal), end; it != end; ++it) {
        // Markers are searched inside literals, not in the raw line, so backticks elsewhere in the
        // code yield no keys. The copy has to be a named string because the iterators below point
        // into it.
        const std::string inside = (*it)[1];
        for (std::sregex_iterator m(inside.begin(), inside.end(), marker); m != std::sregex_iterator(); ++m)
          keys.insert((*m)[1]);
      }
    }
  }
  return keys;
}

// Gun ids of the gun catalog and map ids of the maps.
std::set<std::string> KeysOfContent() {
  std::set<std::string> keys;
  const fs::path content = testsupport::ContentDir();
  static const std::regex gunId(R"re("gunId"\s*:\s*"([^"]+)")re");
  static const std::regex mapId(R"re("id"\s*:\s*"([^"]+)")re");
  for (const auto& [folder, expression] : {std::pair{"guns", &gunId}, std::pair{"maps", &mapId}}) {
    // A folder that is absent adds no keys; without this check the iterator would throw.
    if (!fs::is_directory(content / folder)) continue;
    for (const auto& entry : fs::directory_iterator(content / folder)) {
      if (entry.path().extension() != ".json") continue;
      const std::string text = ReadFile(entry.path());
      std::smatch m;
      // The search stops at the first match, so a nested record's id further down the file is not
      // taken for a key. This relies on the order of fields in the file.
      if (std::regex_search(text, m, *expression)) keys.insert(m[1]);  // the record's own id comes first
    }
  }
  return keys;
}

TEST(TranslationTableTest, EveryShownKeyHasARow) {
  Translator translator(testsupport::ContentDir());
  const TranslationDictionary& english = translator.Dictionary(Language::English);

  // Names and texts that the game's rules show or send wherever they end up
  // in code: enumeration names, words the host marks, the perk descriptions,
  // the gun ids the game names and the maps the menu offers.
  std::set<std::string> keys = {
      "TDM", "FFA", "Survival", "None", "RedDot", "ACOG", "Suppressor", "Red Dot", "Desert", "Snow",
      "Striped", "Orange", "Purple", "White", "Gold", "Red", "FasterHealing", "ExtraFlashbang",
      "FasterMovement", "ExtraAmmo", "ExtraGrenade", "LowerRecoil", "Eavesdropper", "Martyrdom",
      "Bot", "Team", "Player", "joined the game", "left the game", "changed teams", "died", "blew up",
      "knocked out", "using", "knife", "No description", "Heal 50% faster", "2x extra flashbang",
      "Move 20% faster", "50% extra bullets", "1x extra frag grenade", "Reduce recoil by 25%",
      "Show nearby enemies on minimap", "Drop grenade when knocked out", "hmg", "m1911", "ak47",
      "microuzi", "deagle", "p18c", "r700", "g36c", "g3a4", "svd", "p90", "mp7", "vector", "m4a1",
      "mp40", "m1891", "m16a4", "aug", "desert", "island", "warehouse", "village", "Lvl.", "Shop",
      "Owned", "New level:", "Game will start in", "Map", "Your Score", "Tie", "Victory", "Defeat",
      "Game Over", "New game in", "Wave", "TARNOVA", "Choose Weapons", "Host Game", "Join Game",
      "Direct Connect", "Settings", "Customize Controls",
  };
  // Found keys join the fixed list in one set, so a key known from several sources is checked
  // once.
  for (const auto& k : KeysUsedByCode()) keys.insert(k);
  for (const auto& k : KeysOfContent()) keys.insert(k);

  std::vector<std::string> missing;
  for (const auto& key : keys)
    if (!english.Contains(key)) missing.push_back(key);
  // The missing keys are collected first so that one run names them together. The lambda builds
  // the list only when the expectation fails.
  EXPECT_TRUE(missing.empty()) << "keys without a row in content/Translations.csv: " << [&] {
    std::string s;
    for (const auto& k : missing) s += "\n  " + k;
    return s;
  }();
}

}  // namespace
}  // namespace game
