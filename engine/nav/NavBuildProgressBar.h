#pragma once
// A progress bar on a terminal for navigation builds:
//   navigation mesh [##########..........]  50%
// Redraws in place only when the percentage changes; ends its line at 100%.
#include <cstdio>
#include <string>

namespace engine {

class NavBuildProgressBar {
 public:
  explicit NavBuildProgressBar(std::FILE* out = stderr, std::string label = "navigation mesh")
      : out_(out), label_(std::move(label)) {}
  void operator()(float fraction);

 private:
  std::FILE* out_;
  std::string label_;
  int shown_ = -1;
};

}  // namespace engine
