#pragma once
// Steps worlds from the real clock at a fixed frame rate until a deadline or
// SIGINT / SIGTERM.
#include <functional>

namespace server {

// Installs the SIGINT and SIGTERM handlers (once).
void InstallStopSignals();
bool StopRequested();

// Calls frame(dt, realDt) at `fps` frames a second until `seconds` have
// passed (0: no limit), a stop signal arrives or frame returns false. dt is
// cut short after a stall; realDt is the time that really passed.
void RunFrames(double seconds, int fps, const std::function<bool(float dt, double realDt)>& frame);

}  // namespace server
