/*
 * Checks how a quoted translation table becomes one dictionary per language, from splitting and
 * trimming single cells up to whole tables given as text or read from a folder. Splitting is
 * compared with a regular expression that serves as the reference, while the other results are
 * written out. The table tests first hand over the text and then ask for a language by name.
 * Faulty rows are reported when the first dictionary is requested, not when the text is set, so a
 * log capture must be in place before that request.
 */
#include "game/localisation/CSVLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/support/CsvRegexSplit.h"
#include "tests/support/TestPaths.h"

namespace game {
namespace {

// The reference result: SplitLine must agree with it even on malformed lines.
std::vector<std::string> RegexSplit(const std::string& line) { return testsupport::CsvRegexSplit(line); }

// Copies each cell into a string of its own so that the two results can be compared as equal
// vectors.
std::vector<std::string> FastSplit(const std::string& line) {
  std::vector<std::string> out;
  for (auto cell : CSVLoader::SplitLine(line)) out.emplace_back(cell);
  return out;
}

TEST(CSVLoaderTest, SplitMatchesTheRegularExpression) {
  // No expected cells are listed, as the expression supplies them. The lines gather the places
  // where a hand-written splitter would most easily differ: empty cells, commas inside quotes,
  // doubled and unbalanced quotes, and text outside the quotes.
  const std::vector<std::string> lines = {
      "",
      ",",
      ",,",
      "a,b,c",
      "\"a\",\"b\",\"c\"",
      "\"Hello, world\",\"x\"",
      "key,\"a, b, c\",tail",
      "\"unbalanced,quote",
      "odd\",quote,after",
      "\"\"\"\",\",\",\"\"",
      "a,\"\",b",
      "  \"spaced\" , \"cells\" ",
      "x,\"a\"\"b, c\"\"\",y",
      "\"",
      "\",",
      ",\"",
      "a,b\"c\"d,e",
      "\"ab\"c,d\"",
      "日本語,\"中文, 한국어\",العربية",
      "trailing,comma,",
  };
  for (const auto& line : lines) EXPECT_EQ(FastSplit(line), RegexSplit(line)) << "line: " << line;
}

TEST(CSVLoaderTest, TrimRemovesLeadingSpacesAndQuotesThenTrailingQuotes) {
  struct Case {
    std::string in, out;
  };
  // Spaces and quotes are stripped together at the front but only quotes at the back. So [  "
  // spaced "] first becomes [spaced "] and then [spaced ], and in ["a""b"""] all three closing
  // quotes go, leaving [a""b].
  const std::vector<Case> cases = {
      {"\"Host Game\"", "Host Game"},
      {"  \" spaced \"", "spaced "},  // leading spaces and quotes go, trailing spaces stay
      {"plain ", "plain "},
      {"\"\"", ""},
      {" \" \"", ""},
      {"\"a\"\"b\"\"\"", "a\"\"b"},  // doubled quotes inside are kept as they are
      {"x\" ", "x\" "},              // a quote before a trailing space is not trailing
  };
  for (const auto& c : cases) EXPECT_EQ(CSVLoader::TrimCell(c.in), c.out) << "cell: " << c.in;
}

TEST(CSVLoaderTest, ColumnsQuotedCommasDuplicatesAndShortLines) {
  CSVLoader loader;
  loader.SetCSV(
      "\"Key\",\"English\",\"French (France)\",\"German\"\n"
      "\"Hello, friend\",\"Hello, friend\",\"Bonjour, l'ami\",\"Hallo, Freund\"\n"
      "\"Shop\",\"Shop\",\"Boutique\",\"Laden\"\n"
      "\"Shop\",\"Store\",\"Magasin\",\"Geschäft\"\n"
      "\"Short\",\"Short\"\n"
      "\"Owned\",\"Owned\",\"\",\"Besessen\"\n");
  const auto en = loader.GetDictionaryValuies("English");
  const auto fr = loader.GetDictionaryValuies("French");  // header cell only contains the name
  const auto de = loader.GetDictionaryValuies("German");

  // Find returns null for an unknown key, so this must hold before the result is dereferenced.
  ASSERT_NE(en.Find("Hello, friend"), nullptr);
  EXPECT_EQ(*en.Find("Hello, friend"), "Hello, friend");
  EXPECT_EQ(*fr.Find("Hello, friend"), "Bonjour, l'ami");
  EXPECT_EQ(*en.Find("Shop"), "Shop");  // the first line of a key wins
  EXPECT_EQ(*de.Find("Shop"), "Laden");
  EXPECT_EQ(*en.Find("Short"), "Short");
  // The row has two cells, so it reaches the English column but neither the third nor the fourth.
  // The key is then absent, unlike an empty cell, which is present with empty text.
  EXPECT_FALSE(fr.Contains("Short"));   // too few cells for the French column
  EXPECT_FALSE(de.Contains("Short"));
  ASSERT_NE(fr.Find("Owned"), nullptr);  // an empty cell is still a row; Translate falls back
  EXPECT_EQ(*fr.Find("Owned"), "");
  EXPECT_EQ(en.size(), 4u);  // the trailing empty line adds nothing

  engine::LogCapture log;
  log.Silence();
  // An unknown language gives an empty dictionary and a warning, not a failure.
  EXPECT_TRUE(loader.GetDictionaryValuies("Korean").empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Translation table has no column for Korean"));
}

TEST(CSVLoaderTest, FaultyRowsLoadWithOneWarningEachNamingTheLine) {
  CSVLoader loader;
  loader.SetCSV(
      "\"Key\",\"English\",\"German\"\n"
      "\"Shop\",\"Shop\",\"Laden\"\n"
      "\"Open,\"Open\",\"Offen\"\n"          // line 3: quote not closed
      "\"Short\",\"Short\"\n"                // line 4: too few cells
      "\"Bad\",\"B\xff\xfe\",\"B\"\n"        // line 5: not UTF-8
      "\"Shop\",\"Store\",\"Geschaeft\"\n"  // line 6: repeats line 2
      "\"Both\"x\",\"y\"\n"                  // line 7: two faults, one warning
      "\n");
  // Started after SetCSV and still in time, as the rows are checked only when a dictionary is
  // requested.
  engine::LogCapture log;
  log.Silence();
  const auto en = loader.GetDictionaryValuies("English");
  const auto de = loader.GetDictionaryValuies("German");
  EXPECT_EQ(*en.Find("Shop"), "Shop");
  EXPECT_EQ(*en.Find("Short"), "Short");
  EXPECT_EQ(*en.Find("Bad"), "B\xff\xfe");  // loaded as it stands
  EXPECT_FALSE(de.Contains("Short"));
  const char* expected[] = {
      "Translation table line 3: a quoted cell is not closed",
      "Translation table line 4: has 2 of 3 cells",
      "Translation table line 5: is not UTF-8",
      "Translation table line 6: repeats the key of line 2, which is used",
      "Translation table line 7: a quoted cell is not closed; has 2 of 3 cells",
  };
  for (const char* line : expected) EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, line)) << line;
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 5);  // parsed once for both languages
}

TEST(CSVLoaderTest, ShippedTableHasNoFaultyRows) {
  CSVLoader loader(testsupport::ContentDir());
  engine::LogCapture log;
  log.Silence();
  ASSERT_TRUE(loader.LoadCSV("Translations"));
  // Makes sure the table was really parsed; without this the count of 0 below would prove nothing.
  EXPECT_FALSE(loader.GetDictionaryValuies("English").empty());
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Warning), 0);
}

TEST(CSVLoaderTest, CarriageReturnLineEndsDoNotLeakIntoTheLastColumn) {
  CSVLoader loader;
  // German is the last column, so its cell touches the line end. A carriage return left there
  // would hide the closing quote from trimming, and the value would be Karte followed by a quote
  // and the return.
  loader.SetCSV("\"Key\",\"English\",\"German\"\r\n\"Map\",\"Map\",\"Karte\"\r\n");
  const auto de = loader.GetDictionaryValuies("German");
  ASSERT_TRUE(de.Contains("Map"));
  EXPECT_EQ(*de.Find("Map"), "Karte");
}

TEST(CSVLoaderTest, LoadsNamedResourcesFromTheContentFolderOnly) {
  const std::string dir = testsupport::MakeTempDir("l10n-csv");
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before it is loaded.
  std::ofstream(dir + "/Small.csv") << "\"Key\",\"English\"\n\"Tie\",\"Tie\"\n";
  engine::LogCapture log;
  log.Silence();

  CSVLoader loader(dir);
  ASSERT_TRUE(loader.LoadCSV("Small"));
  EXPECT_TRUE(loader.GetDictionaryValuies("English").Contains("Tie"));

  // A failed load also drops the table loaded before, so no text from the old one is served.
  EXPECT_FALSE(loader.LoadCSV("Missing"));
  EXPECT_TRUE(loader.csvFile().empty());
  EXPECT_TRUE(loader.GetDictionaryValuies("English").empty());
  // A name must be a plain file name: anything with a path separator, an empty name and ".." are
  // refused, even though ../Small.csv would lie outside the folder.
  for (const char* name : {"../Small", "a/b", "", ".."}) EXPECT_FALSE(loader.LoadCSV(name)) << name;
  // One error for the missing file and one for each of the four refused names.
  EXPECT_EQ(log.CountAtLeast(engine::LogLevel::Error), 5);
}

}  // namespace
}  // namespace game
