#pragma once
// Programs that tests start and stop: a child process with its standard
// output and error in a file, stopped by its own PID; and a private
// redis-server on a free loopback port.
#include <string>
#include <sys/types.h>
#include <vector>

namespace testsupport {

// A free TCP (and, usually, UDP) port on 127.0.0.1, as the system hands it out.
int FreePort();

class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess() { Stop(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Starts program with args; its output goes to logPath. False when it
  // cannot be started.
  bool Start(const std::string& program, const std::vector<std::string>& args, const std::string& logPath);
  // SIGTERM, then waits (SIGKILL after timeoutSeconds). The exit code, or -1.
  int Stop(double timeoutSeconds = 10);
  bool running() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  const std::string& logPath() const { return log_; }

 private:
  pid_t pid_ = -1;
  std::string log_;
};

class RedisServer {
 public:
  // The redis-server binary found on PATH, or "".
  static std::string Binary();
  // Starts one on a free port and waits until it answers; false with *why.
  bool Start(const std::string& folder, std::string* why);
  int port() const { return port_; }
  std::string address() const { return "127.0.0.1:" + std::to_string(port_); }

 private:
  ChildProcess process_;
  int port_ = 0;
};

}  // namespace testsupport
