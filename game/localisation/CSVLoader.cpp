/*
 * Loads a translation table and cuts it into cells that are views into the one stored text.
 * LoadCSV and SetCSV only store the text; the first column lookup parses it, and later lookups
 * reuse the result. Replacing the text drops the header and rows with it, since their views would
 * point at freed memory. Faulty rows are logged during that single parse and still kept.
 */
#include "game/localisation/CSVLoader.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

namespace game {
namespace {

// Resource names come from code, but a name is never allowed to walk out of
// the content folder.
bool IsPlainResourceName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name)
    if (c == '/' || c == '\\' || c == '\0') return false;
  return true;
}

}  // namespace

CSVLoader::CSVLoader(std::string contentDir) : contentDir_(std::move(contentDir)) {}

bool CSVLoader::LoadCSV(std::string_view resourceName) {
  // Clears the old table first, so a failed load leaves an empty one rather than the previous
  // language texts.
  SetCSV({});
  if (!IsPlainResourceName(resourceName)) {
    engine::Log::Error("Text resource name '" + std::string(resourceName) + "' is not a plain name");
    return false;
  }
  const std::filesystem::path path =
      std::filesystem::path(contentDir_) / (std::string(resourceName) + ".csv");
  // The error_code form reports a missing file through ec, where the other form would throw.
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) {
    engine::Log::Error("Text resource '" + std::string(resourceName) + "' not found at " + path.string());
    return false;
  }
  if (size > kMaxTableBytes) {
    engine::Log::Error("Text resource '" + std::string(resourceName) + "' is too large (" +
                       std::to_string(size) + " bytes)");
    return false;
  }
  // Binary mode keeps the bytes read equal to the size measured above; text mode may translate
  // line ends on some platforms.
  std::ifstream in(path, std::ios::binary);
  std::string text(static_cast<std::size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
    engine::Log::Error("Text resource '" + std::string(resourceName) + "' could not be read from " +
                       path.string());
    return false;
  }
  SetCSV(std::move(text));
  return true;
}

void CSVLoader::SetCSV(std::string text) {
  csvFile_ = std::move(text);
  parsed_ = false;
  header_.clear();
  rows_.clear();
}

// There is at least one line, even for empty text, and a final line feed adds an empty last one:
// "a\nb\n" gives "a", "b" and "".
std::vector<std::string_view> CSVLoader::SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find(lineSeparator, start);
    std::string_view line = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
    // A table saved with CR LF line ends would otherwise keep a carriage
    // return in every last cell (and its closing quote untrimmed).
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

// The outermost quotes stay on the first and last cells: "key","English","French" gives "key then
// English then French". ColumnIndex only looks for a name inside a cell, so they do no harm.
std::vector<std::string_view> CSVLoader::SplitHeader(std::string_view headerLine) {
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = headerLine.find(fieldSeparator, start);
    if (at == std::string_view::npos) {
      cells.push_back(headerLine.substr(start));
      return cells;
    }
    cells.push_back(headerLine.substr(start, at - start));
    start = at + fieldSeparator.size();
  }
}

std::vector<std::string_view> CSVLoader::SplitLine(std::string_view line) {
  // A comma splits when the quotes after it are even in number, which is
  // what the lookahead of the table's split expression tests.
  std::size_t quotesAfter = 0;
  for (char c : line)
    if (c == surround) ++quotesAfter;
  std::vector<std::string_view> cells;
  std::size_t start = 0;
  // quotesAfter holds the number of quotes to the right of position i. In "a","b,c" there are
  // four: at the first comma two remain, so it splits; at the comma between b and c one remains,
  // so it stays in the cell.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == surround) {
      --quotesAfter;
    } else if (line[i] == ',' && quotesAfter % 2 == 0) {
      cells.push_back(line.substr(start, i - start));
      start = i + 1;
    }
  }
  cells.push_back(line.substr(start));
  return cells;
}

std::string_view CSVLoader::TrimCell(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(" \"");
  // A cell of nothing but spaces and quotes becomes empty.
  if (first == std::string_view::npos) return {};
  cell.remove_prefix(first);
  // Only quotes are cut from the end, so a space before the closing quote survives: "Hi " keeps
  // its last space. The cell now starts with a character that is no quote, so the search finds
  // something.
  const std::size_t last = cell.find_last_not_of('"');
  return cell.substr(0, last + 1);
}

void CSVLoader::Parse() {
  if (parsed_) return;
  parsed_ = true;
  const std::vector<std::string_view> lines = SplitLines(csvFile_);
  // SplitLines returns at least one line, so front() exists and the size less one below cannot
  // wrap around.
  header_ = SplitHeader(lines.front());
  rows_.reserve(lines.size() - 1);
  std::map<std::string_view, std::size_t> firstLineOfKey;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string_view> cells = SplitLine(lines[i]);
    for (auto& cell : cells) cell = TrimCell(cell);
    // Blank lines, such as the one after a final line feed, cause no warning but still get a row
    // with one empty cell.
    if (!lines[i].empty()) WarnAboutRow(lines[i], i, cells, firstLineOfKey);
    rows_.push_back(std::move(cells));
  }
}

// A faulty row still loads as the table's rules read it (a short row gives
// only the columns it has, the first row of a key wins); the author gets one
// warning per row naming its line (counted from 1, as editors show it).
void CSVLoader::WarnAboutRow(std::string_view line, std::size_t index, const std::vector<std::string_view>& cells,
                             std::map<std::string_view, std::size_t>& firstLineOfKey) const {
  std::vector<std::string> faults;
  std::size_t quotes = 0;
  // An odd count also shifts which commas split the line, so such a row often has too few cells as
  // well.
  for (char c : line) quotes += c == surround;
  if (quotes % 2 != 0) faults.push_back("a quoted cell is not closed");
  if (cells.size() < header_.size())
    faults.push_back("has " + std::to_string(cells.size()) + " of " + std::to_string(header_.size()) + " cells");
  if (!engine::IsValidUtf8(line)) faults.push_back("is not UTF-8");
  const auto [first, added] = firstLineOfKey.emplace(cells[0], index);
  if (!added) faults.push_back("repeats the key of line " + std::to_string(first->second + 1) + ", which is used");
  if (faults.empty()) return;
  std::string message = "Translation table line " + std::to_string(index + 1) + ": ";
  for (std::size_t f = 0; f < faults.size(); ++f) message += (f ? "; " : "") + faults[f];
  engine::Log::Warning(message);
}

// The match is by substring and case-sensitive, so a name contained in an earlier header cell
// takes that column; an empty name matches column 0.
int CSVLoader::ColumnIndex(std::string_view language) {
  Parse();
  for (std::size_t i = 0; i < header_.size(); ++i)
    if (header_[i].find(language) != std::string_view::npos) return static_cast<int>(i);
  return -1;
}

TranslationDictionary CSVLoader::GetDictionaryValuies(std::string_view language) {
  TranslationDictionary dictionary;
  const int column = ColumnIndex(language);
  if (column < 0) {
    engine::Log::Warning("Translation table has no column for " + std::string(language));
    return dictionary;
  }
  const auto index = static_cast<std::size_t>(column);
  for (const auto& cells : rows_) {
    if (index >= cells.size()) continue;
    // The views are copied into strings, so the dictionary stays valid after the loader's text is
    // replaced.
    dictionary.Add(std::string(cells[0]), std::string(cells[index]));
  }
  return dictionary;
}

}  // namespace game
