#pragma once
// Opens a link in the desktop's browser: runs "xdg-open" with the link as its
// one argument, through posix_spawnp (no shell reads the link), without
// waiting for it. The caller decides which links may open.
#include <string>

namespace engine {

class SystemBrowser {
 public:
  // False (with *error) when the program could not be started.
  static bool Open(const std::string& url, std::string* error);
  // The program that opens links ("xdg-open"); tests point it at a stand-in.
  static std::string& Opener();
};

}  // namespace engine
