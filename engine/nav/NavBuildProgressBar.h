#pragma once
// A progress bar on a terminal for navigation builds:
//   navigation mesh [##########..........]  50%
// On a terminal it redraws in place when the percentage changes and ends its
// line at 100%; into a file or pipe it writes a line at each quarter.
#include <cstdio>
#include <optional>
#include <string>

namespace engine {

class NavBuildProgressBar {
 public:
  // `terminal` unset: asks whether `out` is a terminal.
  explicit NavBuildProgressBar(std::FILE* out = stderr, std::string label = "navigation mesh",
                               std::optional<bool> terminal = std::nullopt);
  void operator()(float fraction);

 private:
  std::FILE* out_;
  std::string label_;
  bool terminal_;
  int shown_ = -1;
};

}  // namespace engine
