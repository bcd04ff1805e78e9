/*
 * Settles the display once per process and gives later callers the same answer. An existing
 * DISPLAY wins; otherwise an Xvfb child is spawned, its display number is read from a pipe, and
 * its pid is kept for the exit handler that stops it.
 */
#include "tests/support/TestDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <string>

extern char** environ;

namespace testsupport {

namespace {

pid_t g_xvfb = -1;

void StopXvfb() {
  if (g_xvfb <= 0) return;
  kill(g_xvfb, SIGTERM);
  waitpid(g_xvfb, nullptr, 0);
  g_xvfb = -1;
}

// Xvfb picks a free display number itself and writes it to -displayfd, so
// test processes running side by side never race for the same number.
std::string StartXvfb() {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return "";
  int fds[2];
  if (pipe(fds) != 0) return "";
  std::string fdArg = std::to_string(fds[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fdArg.c_str(), "-screen", "0", "1920x1080x24",
                        "-nolisten", "tcp", "-noreset", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its own write end. If Xvfb dies early, the read then meets end of file at
  // once instead of waiting out the poll timeout.
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return "";
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  // The ten seconds apply to each byte, not to the whole number. Bytes "9", "7" and a newline give
  // ":97"; a timeout or end of file before the first digit leaves number empty, and the child is
  // stopped below.
  while (poll(&p, 1, 10000) > 0) {
    char c;
    if (read(fds[0], &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    return "";
  }
  g_xvfb = pid;
  std::atexit(StopXvfb);
  return ":" + number;
}

}  // namespace

std::string EnsureTestDisplay() {
  static std::once_flag once;
  static std::string display;
  std::call_once(once, [] {
    if (const char* d = std::getenv("DISPLAY"); d && *d) {
      display = d;
      return;
    }
    if (const char* off = std::getenv("TARNOVA_TEST_OFFSCREEN"); off && *off == '1') return;
    display = StartXvfb();
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  });
  return display;
}

}  // namespace testsupport
