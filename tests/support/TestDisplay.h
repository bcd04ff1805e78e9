#pragma once
// A display for tests that open windows. Without one, the first call starts a
// private Xvfb server (stopped when the process exits) and points DISPLAY at
// it; without Xvfb, DISPLAY stays unset and SDL renders offscreen on EGL.
// TARNOVA_TEST_OFFSCREEN=1 skips Xvfb.
#include <string>

namespace testsupport {

// Returns the display in use (":N"), or "" for offscreen rendering.
std::string EnsureTestDisplay();

}  // namespace testsupport
