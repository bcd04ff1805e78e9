#pragma once
// Steps worlds from the real clock at a fixed frame rate until a deadline or
// SIGINT / SIGTERM.
#include <functional>

namespace server {

// Installs the SIGINT and SIGTERM handlers (once).
void InstallStopSignals();
bool StopRequested();

// Calls frame(dt) at `fps` frames a second until `seconds` have passed
// (0: no limit), a stop signal arrives or frame returns false.
void RunFrames(double seconds, int fps, const std::function<bool(float dt)>& frame);

}  // namespace server
