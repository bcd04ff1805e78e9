/*
 * Sends perf its commands over two fifos that are opened on the first Enable or Disable and stay
 * open until the process ends.
 */
#include "bench/support/PerfRegion.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace bench {
namespace {

struct PerfControl {
  int ctl = -1;
  int ack = -1;
  PerfControl() {
    const char* c = std::getenv("TARNOVA_PERF_CTL");
    const char* a = std::getenv("TARNOVA_PERF_ACK");
    if (c) ctl = open(c, O_WRONLY | O_CLOEXEC);
    if (a) ack = open(a, O_RDONLY | O_CLOEXEC);
  }
  void Send(const char* command) const {
    if (ctl < 0) return;
    if (write(ctl, command, std::strlen(command)) < 0) return;
    char reply[8];
    // Blocks until perf answers, so code after PerfEnable does not start ahead of the
    // confirmation. The reply's content is not examined.
    if (ack >= 0 && read(ack, reply, sizeof reply) < 0) return;
  }
};

const PerfControl& Control() {
  static const PerfControl control;
  return control;
}

}  // namespace

void PerfEnable() { Control().Send("enable\n"); }
void PerfDisable() { Control().Send("disable\n"); }

}  // namespace bench
