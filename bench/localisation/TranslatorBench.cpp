// Cost of one shown text's lookup and of reading the whole table.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "game/localisation/Translator.h"

namespace {

std::string ContentDir() {
  const char* root = std::getenv("TARNOVA_SOURCE_DIR");
  return std::string(root && *root ? root : ".") + "/content";
}

// The language comes from a stored text on every call, as in the game.
void TranslateOneKey(benchmark::State& state) {
  std::string stored = "Japanese";
  game::Translator translator(ContentDir(), [&stored] { return stored; });
  const std::vector<std::string> keys = {"Victory", "joined the game", "Show nearby enemies on minimap",
                                         "ak47", "not in the table"};
  translator.Translate("Victory");  // the table is read once, outside the timing
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = translator.Translate(keys[i++ % keys.size()]);
    benchmark::DoNotOptimize(text);
  }
}

void ParseWholeTable(benchmark::State& state) {
  for (auto _ : state) {
    game::Translator translator(ContentDir());
    translator.Init();
    benchmark::DoNotOptimize(translator.Dictionary(game::Language::Hindi).size());
  }
}

}  // namespace

BENCHMARK(TranslateOneKey)->Name("l10n.translate_ns")->Unit(benchmark::kNanosecond);
BENCHMARK(ParseWholeTable)->Name("l10n.parse_ms")->Unit(benchmark::kMillisecond);

TARNOVA_BENCH_MAIN()
