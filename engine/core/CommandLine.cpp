/*
 * Registers the shared options, parses the command line and then applies the log level and loads
 * the settings. CLI11 writes into this object's members, so it must stay in place until parsing is
 * over.
 */
#include "engine/core/CommandLine.h"

#include <cmath>

#include "engine/core/Log.h"

namespace engine {

CommandLine::CommandLine(CLI::App& app) : app_(app) {
  app_.add_option("--log-level", logLevel_, "Lowest level of log lines shown")
      ->check(CLI::IsMember({"info", "warning", "error"}))
      ->capture_default_str();
  app_.add_option("--config", config_, "Settings file (TOML)");
}

std::optional<int> CommandLine::Parse(int argc, const char* const* argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // exit() prints the help or error text; every nonzero code becomes 2.
    const int code = app_.exit(e);
    return code == 0 ? 0 : 2;
  }
  // Set before the settings load, so that the chosen level is already in force.
  Log::SetMinimumLevel(logLevel_ == "error" ? LogLevel::Error : logLevel_ == "warning" ? LogLevel::Warning
                                                                                       : LogLevel::Info);
  std::string error;
  if (!settings_.Load(config_, &error)) {
    Log::Error(error);
    return 2;
  }
  return std::nullopt;
}

CLI::Validator CommandLine::NonNegative() {
  return CLI::Validator(
      [](std::string& input) -> std::string {
        double value = 0;
        // An empty string means accepted in CLI11. Infinity and NaN are refused along with
        // negatives.
        if (!CLI::detail::lexical_cast(input, value) || !std::isfinite(value) || value < 0)
          return "must be a number of 0 or more, not '" + input + "'";
        return {};
      },
      ">= 0");
}

CLI::Validator CommandLine::IntRange(long long min, long long max) {
  const std::string range = std::to_string(min) + " to " + std::to_string(max);
  // Captured by value because the validator outlives this call.
  return CLI::Validator(
      [min, max, range](std::string& input) -> std::string {
        long long value = 0;
        if (!CLI::detail::lexical_cast(input, value) || value < min || value > max)
          return "must be an integer from " + range + ", not '" + input + "'";
        return {};
      },
      range);
}

}  // namespace engine
