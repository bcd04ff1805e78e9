/*
 * Collects terminal input without blocking and answers whether a given one-letter line was typed.
 * Input is switched off for good once it ends.
 */
#include "apps/tarnova-server/ConsoleKeys.h"

#include <poll.h>
#include <unistd.h>

#include <cctype>

namespace server {

ConsoleKeys::ConsoleKeys() {
  enabled_ = isatty(STDIN_FILENO) && tcgetpgrp(STDIN_FILENO) == getpgrp();
}

bool ConsoleKeys::Pressed(char key) {
  if (!enabled_) return false;
  pollfd p{STDIN_FILENO, POLLIN, 0};
  while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    char buf[64];
    const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
      enabled_ = false;  // end of input
      break;
    }
    pending_.append(buf, static_cast<size_t>(n));
    if (pending_.size() > 1024) pending_.erase(0, pending_.size() - 1024);
  }
  bool pressed = false;
  // Each complete line is removed whether it matches or not, so other input is dropped. A
  // half-typed line stays in pending_ for a later call.
  for (size_t nl; (nl = pending_.find('\n')) != std::string::npos;) {
    const std::string line = pending_.substr(0, nl);
    pending_.erase(0, nl + 1);
    if (line.size() == 1 && std::tolower(static_cast<unsigned char>(line[0])) == std::tolower(key)) pressed = true;
  }
  return pressed;
}

}  // namespace server
