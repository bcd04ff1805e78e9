/*
 * Starts and stops helper programs for tests on POSIX systems. ChildProcess forks, sends the
 * child's output to a log file and executes the program; Stop ends it and collects its exit
 * status. RedisServer builds on this: it finds the binary, picks a port, starts the server and
 * polls until a connection succeeds.
 */
#include "tests/support/ChildProcess.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <arpa/inet.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

namespace testsupport {

// Binding to port 0 makes the kernel choose a free port, and getsockname reads the choice back.
// The result is 0 if either call fails.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = 0;
  socklen_t len = sizeof(a);
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args, const std::string& logPath) {
  // One object tracks one child, so an earlier child is stopped before its PID is overwritten.
  Stop();
  log_ = logPath;
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    const int fd = open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      close(fd);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    // execv needs a null pointer at the end of the array. The pointers borrow from program and
    // args, which outlive the call.
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output inherited
    // from the test process. Start has already returned true in the parent, so this failure shows
    // up as exit code 127 from Stop.
    _exit(127);
  }
  pid_ = pid;
  return true;
}

int ChildProcess::Stop(double timeoutSeconds) {
  if (pid_ <= 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  for (;;) {
    // WNOHANG returns at once while the child still runs, which lets the loop watch the deadline.
    // A successful wait also reaps the child.
    if (waitpid(pid_, &status, WNOHANG) == pid_) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Forgetting the PID makes a second Stop return -1 without signalling a number the system may
  // have reused. A child ended by a signal also yields -1.
  pid_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string RedisServer::Binary() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/redis-server";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

bool RedisServer::Start(const std::string& folder, std::string* why) {
  const std::string binary = Binary();
  if (binary.empty()) {
    *why = "redis-server is not installed (scripts/install-deps installs it)";
    return false;
  }
  port_ = FreePort();
  if (!process_.Start(binary, {"--port", std::to_string(port_), "--bind", "127.0.0.1", "--save", "", "--appendonly",
                               "no", "--dir", folder},
                      folder + "/redis.log")) {
    *why = "cannot start " + binary;
    return false;
  }
  // The pauses add up to 250 times 20 ms, about five seconds. Each try uses a new socket, since
  // one whose connect failed cannot be relied on for another.
  for (int i = 0; i < 250; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<std::uint16_t>(port_));
    const bool up = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof(a)) == 0;
    close(fd);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  *why = "redis-server did not come up on port " + std::to_string(port_);
  return false;
}

}  // namespace testsupport
