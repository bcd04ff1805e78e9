#pragma once
// Shared main for benchmark programs. A benchmark whose name contains a dot
// (for example "engine.frame_10k_routines_ms") is a named figure: after the
// run, one line "figure NAME VALUE UNIT" is printed for it. The value is the
// real time per iteration in the benchmark's time unit, unless the benchmark
// sets the counter "figure", whose value is printed with the unit taken from
// the benchmark's label.
#include <string>

namespace bench {

int RunBenchmarks(int argc, char** argv);

// Prints a figure measured outside Google Benchmark.
void PrintFigure(const std::string& name, double value, const std::string& unit);

}  // namespace bench

#define TARNOVA_BENCH_MAIN() \
  int main(int argc, char** argv) { return bench::RunBenchmarks(argc, argv); }
