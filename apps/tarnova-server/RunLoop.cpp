/*
 * Paces a caller's frame function against the steady clock. The signal handlers only set a flag,
 * which the loop reads before each frame, so a stop lets the current frame and its sleep finish.
 * The flag is not cleared again.
 */
#include "apps/tarnova-server/RunLoop.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>

namespace server {

namespace {

std::atomic<bool> stopRequested{false};

extern "C" void OnStopSignal(int) { stopRequested = true; }

}  // namespace

void InstallStopSignals() {
  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);
}

bool StopRequested() { return stopRequested; }

void RunFrames(double seconds, int fps, const std::function<bool(float, double)>& frame) {
  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const auto period = std::chrono::duration_cast<clock::duration>(std::chrono::duration<double>(1.0 / fps));
  auto last = start;
  auto next = start;
  while (!stopRequested) {
    const auto now = clock::now();
    if (seconds > 0 && std::chrono::duration<double>(now - start).count() >= seconds) break;
    // A stalled machine does not make the next frame a huge step.
    const double real = std::chrono::duration<double>(now - last).count();
    const float dt = std::min(static_cast<float>(real), 0.1f);
    last = now;
    // A dt of zero, possible when the clock has not moved, becomes one nominal frame.
    if (!frame(dt > 0 ? dt : 1.0f / static_cast<float>(fps), real)) break;
    next += period;
    // After a late frame the schedule restarts from now, so missed frames are not run back to
    // back.
    if (next < clock::now()) next = clock::now();
    std::this_thread::sleep_until(next);
  }
}

}  // namespace server
