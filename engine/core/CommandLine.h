#pragma once
// What the three programs share on their command lines: --log-level,
// --config, exit code 2 for a malformed command line or an unusable settings
// file, and validators whose messages print numbers as people write them.
#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "engine/core/Settings.h"

namespace engine {

class CommandLine {
 public:
  // Adds --log-level and --config to app.
  explicit CommandLine(CLI::App& app);

  // Parses, applies --log-level and loads the settings file into settings().
  // nullopt: go on; otherwise the exit code (0 after --help, 2 for a
  // malformed command line, whose message CLI11 prints, or a settings file
  // that cannot be used, which is logged).
  std::optional<int> Parse(int argc, const char* const* argv);

  // A number (integer or decimal) of at least 0, e.g. a duration.
  static CLI::Validator NonNegative();
  // An integer from min to max.
  static CLI::Validator IntRange(long long min, long long max);

  const std::string& logLevel() const { return logLevel_; }
  const Settings& settings() const { return settings_; }

 private:
  CLI::App& app_;
  std::string logLevel_ = "info";
  std::string config_;
  Settings settings_;
};

}  // namespace engine
