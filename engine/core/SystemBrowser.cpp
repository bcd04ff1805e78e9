/*
 * Starts the opener as a child process and leaves its exit status to a detached thread, so the
 * caller learns only whether the start succeeded.
 */
#include "engine/core/SystemBrowser.h"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

extern char** environ;

namespace engine {

std::string& SystemBrowser::Opener() {
  static std::string opener = "xdg-open";
  return opener;
}

bool SystemBrowser::Open(const std::string& url, std::string* error) {
  // argv takes writable char pointers, so both strings are copied into locals that outlive the
  // spawn call.
  std::string program = Opener();
  std::string argument = url;
  std::vector<char*> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    if (error) *error = "could not start " + program + ": " + std::strerror(rc);
    return false;
  }
  // The frame does not wait for the opener; a thread of its own reaps it.
  std::thread([pid] {
    int status = 0;
    // A signal may interrupt waitpid before the child ends, hence the retry on EINTR.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace engine
