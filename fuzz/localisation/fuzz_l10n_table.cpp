// The translation table parser and the marker expansion on arbitrary text.
// Short lines are also split by the table's regular expression, and the two
// splits must agree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/QuietLog.h"
#include "tests/support/CsvRegexSplit.h"
#include "game/localisation/CSVLoader.h"
#include "game/localisation/Language.h"
#include "game/localisation/Translator.h"

namespace {

std::vector<std::string> RegexSplit(const std::string& line) { return testsupport::CsvRegexSplit(line); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzsupport::QuietLog();

  const std::string text(reinterpret_cast<const char*>(data), size);
  for (std::string_view line : game::CSVLoader::SplitLines(text)) {
    if (line.size() > 48) continue;  // the reference backtracks; keep it cheap
    const std::string copy(line);
    std::vector<std::string> fast;
    for (auto cell : game::CSVLoader::SplitLine(copy)) fast.emplace_back(cell);
    if (fast != RegexSplit(copy)) std::abort();
  }

  std::string language = "English";
  game::Translator translator("unused", [&language] { return language; });
  translator.UseTableText(text);
  translator.Init();
  for (const auto& info : game::Languages()) {
    language = std::string(info.name);
    (void)translator.ServerUnpackTranslate(text.substr(0, 256));
    for (const auto& [key, value] : translator.Dictionary(info.language).entries()) {
      if (translator.Translate(key).empty() && !key.empty()) std::abort();  // never blank a non-empty key
      break;
    }
  }
  return 0;
}
