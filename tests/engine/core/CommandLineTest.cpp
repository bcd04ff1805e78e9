// The programs' shared command-line handling: exit codes and messages.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"

namespace {

// Runs one whole command line in its constructor and keeps the outcome: the exit code, both output
// streams, the log level and the option values. The parser and its App live only during
// construction, while the bound values are members and outlast them.
struct Parsed {
  explicit Parsed(std::vector<const char*> args) {
    CLI::App app{"test"};
    engine::CommandLine commandLine(app);
    app.add_option("--seconds", seconds)->check(engine::CommandLine::NonNegative());
    app.add_option("--bots", bots)->check(engine::CommandLine::IntRange(0, 31));
    // The parser is given a full argument vector, whose first entry is the program's name and not
    // an option.
    args.insert(args.begin(), "prog");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    code = commandLine.Parse(static_cast<int>(args.size()), args.data());
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    level = commandLine.logLevel();
    // Parsing --log-level changes a minimum shared by the whole process, so it is put back for the
    // tests that follow.
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  }
  double seconds = 0;
  int bots = 0;
  // Empty means the program should carry on; a value is the exit code to stop with, 0 after --help
  // and 2 after a bad argument.
  std::optional<int> code;
  std::string out, err, level;
};

TEST(CommandLine, MalformedValuesExitWithTwoAndSayWhy) {
  struct Case {
    std::vector<const char*> args;
    std::optional<int> code;
    const char* message;
  };
  const Case cases[] = {
      {{"--seconds", "2.5", "--bots", "31", "--log-level", "warning"}, std::nullopt, ""},
      {{"--help"}, 0, ""},
      {{"--seconds", "-1"}, 2, "must be a number of 0 or more, not '-1'"},
      {{"--seconds", "abc"}, 2, "not 'abc'"},
      {{"--seconds", "inf"}, 2, "not 'inf'"},
      {{"--bots", "32"}, 2, "must be an integer from 0 to 31, not '32'"},
      {{"--bots", "1.5"}, 2, "from 0 to 31"},
      {{"--log-level", "debug"}, 2, "--log-level"},
      {{"--unknown"}, 2, "--unknown"},
      {{"--config", "/nonexistent/tarnova.toml"}, 2, "settings file /nonexistent/tarnova.toml does not exist"},
  };
  for (const Case& c : cases) {
    const Parsed r(c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0];
    // Searching for an empty message succeeds at position 0, so rows without a message pass here
    // whatever was printed.
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args[0] << ": " << r.err;
    // Limits are printed as people write them, never as 300-digit doubles.
    EXPECT_EQ(r.err.find("00000000"), std::string::npos) << r.err;
  }
  // The first row is parsed again to look at its values; its 31 bots are the upper limit, which is
  // accepted where 32 is refused.
  const Parsed ok(cases[0].args);
  EXPECT_DOUBLE_EQ(ok.seconds, 2.5);
  EXPECT_EQ(ok.level, "warning");
}

TEST(CommandLine, LogLevelDropsLowerLines) {
  std::vector<const char*> args = {"prog", "--log-level", "error"};
  CLI::App app{"test"};
  engine::CommandLine commandLine(app);
  ASSERT_FALSE(commandLine.Parse(3, args.data()));
  // Capture starts after parsing, so the text holds only what the two calls below let through.
  testing::internal::CaptureStderr();
  engine::Log::Warning("dropped");
  engine::Log::Error("kept");
  const std::string err = testing::internal::GetCapturedStderr();
  engine::Log::SetMinimumLevel(engine::LogLevel::Info);
  EXPECT_EQ(err.find("dropped"), std::string::npos) << err;
  EXPECT_NE(err.find("kept"), std::string::npos) << err;
}

}  // namespace
