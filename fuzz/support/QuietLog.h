#pragma once
// Fuzz targets log a line for every refused input; keeping those lines off
// standard error keeps the fuzzer fast and its output readable. Call once at
// the top of each input: the capture is emptied so it never grows.
#include "engine/core/Log.h"

namespace fuzzsupport {

inline engine::LogCapture& QuietLog() {
  static engine::LogCapture* capture = [] {
    auto* c = new engine::LogCapture;
    c->Silence();
    return c;
  }();
  capture->Clear();
  return *capture;
}

}  // namespace fuzzsupport
