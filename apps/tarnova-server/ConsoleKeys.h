#pragma once
// Keys typed on the server's terminal (a line such as "b" then Enter). Only
// read while the process owns its terminal in the foreground, so a server
// started in the background is never stopped for reading it.
#include <string>

namespace server {

class ConsoleKeys {
 public:
  ConsoleKeys();
  // True once for every typed line that is exactly `key` (case ignored).
  bool Pressed(char key);

 private:
  bool enabled_ = false;
  std::string pending_;
};

}  // namespace server
