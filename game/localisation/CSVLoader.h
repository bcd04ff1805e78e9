#pragma once
// Reads the translation table: a text resource of lines separated by line
// feeds, a header naming one language per column, and one key per line.
//
// Header: split at every `","`; a language's column is the first header
// cell that contains its name. Other lines: split at each comma that is
// followed by an even number of double quotes up to the end of the line
// (so commas inside a quoted cell stay in the cell), then each cell loses
// its leading spaces and double quotes and then its trailing double quotes.
// The split behaves exactly like the regular expression
//   ,(?=(?:[^"]*"[^"]*")*(?![^"]*"))
// but runs in linear time.
#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/localisation/TranslationDictionary.h"

namespace game {

class CSVLoader {
 public:
  static constexpr char lineSeparator = '\n';
  static constexpr char surround = '"';
  static constexpr std::string_view fieldSeparator = "\",\"";
  // A table larger than this is refused rather than read into memory.
  static constexpr std::size_t kMaxTableBytes = 16u << 20;

  // Resources are looked up as contentDir/NAME.csv.
  explicit CSVLoader(std::string contentDir = "content");
  // The parsed cells point into csvFile, so a loader is never copied or moved.
  CSVLoader(const CSVLoader&) = delete;
  CSVLoader& operator=(const CSVLoader&) = delete;

  // Loads the named text resource into csvFile. Returns false (and logs why)
  // when the name is not a plain resource name or the file cannot be read.
  bool LoadCSV(std::string_view resourceName);
  // Uses the given text as the loaded resource.
  void SetCSV(std::string text);
  const std::string& csvFile() const { return csvFile_; }

  // The key -> text pairs of one language's column, the first line of a key
  // winning; lines with too few cells are skipped. Empty when no header cell
  // names the language. Rows with an unclosed quote, too few cells, bytes
  // that are not UTF-8 or a repeated key are logged once each, by line.
  TranslationDictionary GetDictionaryValuies(std::string_view language);

  // Column of a language in the header (first cell containing the name), or
  // -1 when there is none.
  int ColumnIndex(std::string_view language);

  static std::vector<std::string_view> SplitLines(std::string_view text);
  static std::vector<std::string_view> SplitHeader(std::string_view headerLine);
  // Cells of a table line, untrimmed.
  static std::vector<std::string_view> SplitLine(std::string_view line);
  static std::string_view TrimCell(std::string_view cell);

 private:
  void Parse();
  void WarnAboutRow(std::string_view line, std::size_t index, const std::vector<std::string_view>& cells,
                    std::map<std::string_view, std::size_t>& firstLineOfKey) const;

  std::string contentDir_;
  std::string csvFile_;
  bool parsed_ = false;
  std::vector<std::string_view> header_;
  std::vector<std::vector<std::string_view>> rows_;  // trimmed cells of lines 1..
};

}  // namespace game
