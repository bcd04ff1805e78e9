#pragma once
// What the three programs share on their command lines: --log-level, exit
// code 2 for every malformed command line, and validators whose messages
// print numbers as people write them.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

namespace engine {

class CommandLine {
 public:
  // Adds --log-level to app.
  explicit CommandLine(CLI::App& app);

  // Parses and applies --log-level. nullopt: go on; otherwise the exit code
  // (0 after --help, 2 for a malformed command line, whose message CLI11 prints).
  std::optional<int> Parse(int argc, const char* const* argv);

  // A number (integer or decimal) of at least 0, e.g. a duration.
  static CLI::Validator NonNegative();
  // An integer from min to max.
  static CLI::Validator IntRange(long long min, long long max);

  const std::string& logLevel() const { return logLevel_; }

 private:
  CLI::App& app_;
  std::string logLevel_ = "info";
};

}  // namespace engine
