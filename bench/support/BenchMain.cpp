/*
 * Runs the registered benchmarks with a console reporter that also gathers figures, and prints
 * those figures once the run is over. Measurements made outside the library go through the same
 * PrintFigure, so both kinds share one line format.
 */
#include "bench/support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace bench {
namespace {

const char* UnitName(benchmark::TimeUnit unit) {
  switch (unit) {
    case benchmark::kNanosecond: return "ns";
    case benchmark::kMicrosecond: return "us";
    case benchmark::kMillisecond: return "ms";
    case benchmark::kSecond: return "s";
  }
  return "ns";
}

struct Figure {
  std::string name;
  double value;
  std::string unit;
};

// Keeps the console output and collects the named figures for the end.
class FigureReporter : public benchmark::ConsoleReporter {
 public:
  // Colour only on a terminal: piped output must not put an escape code in
  // front of the first "figure" line.
  FigureReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}
  // Failed runs and aggregates such as mean or median are skipped. With repetitions, each one adds
  // its own figure under the same name.
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      std::string name = run.run_name.function_name;
      if (name.find('.') == std::string::npos) continue;
      auto it = run.counters.find("figure");
      if (it != run.counters.end()) {
        // Here the label serves as the unit, so a benchmark that sets the counter must also set a
        // label or the unit prints empty.
        figures.push_back({name, it->second.value, run.report_label});
      } else {
        figures.push_back({name, run.GetAdjustedRealTime(), UnitName(run.time_unit)});
      }
    }
  }
  std::vector<Figure> figures;
};

}  // namespace

void PrintFigure(const std::string& name, double value, const std::string& unit) {
  // Four significant digits: 16.6667 prints as 16.67, and 12345.6 as 1.235e+04. The flush puts the
  // line out at once, even into a pipe.
  std::printf("figure %s %.4g %s\n", name.c_str(), value, unit.c_str());
  std::fflush(stdout);
}

int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const Figure& f : reporter.figures) PrintFigure(f.name, f.value, f.unit);
  return 0;
}

}  // namespace bench
