#pragma once
// The system clipboard through SDL (plain text). Needs SDL's video set up
// (the window's); without it Copy fails and says why.
#include <string>

namespace engine::input {

class Clipboard {
 public:
  static bool Copy(const std::string& text, std::string* error);
};

}  // namespace engine::input
