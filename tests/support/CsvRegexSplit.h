#pragma once
// The translation table's split expression applied with std::regex and the
// platform's split semantics (every piece between matches, empty ones
// included): the reference the fast splitter is checked against in tests
// and in the fuzz target.
#include <regex>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> CsvRegexSplit(const std::string& line) {
  static const std::regex expression(",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))");
  std::vector<std::string> pieces;
  auto begin = line.cbegin();
  std::smatch match;
  while (std::regex_search(begin, line.cend(), match, expression)) {
    pieces.emplace_back(begin, match[0].first);
    begin = match[0].second;
  }
  pieces.emplace_back(begin, line.cend());
  return pieces;
}

}  // namespace testsupport
