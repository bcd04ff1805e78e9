#pragma once
// Narrows a `perf record` to the code a benchmark times. When the
// environment names perf's control fifos (TARNOVA_PERF_CTL and
// TARNOVA_PERF_ACK, as given to `perf record -D -1 --control
// fifo:CTL,ACK`), Enable and Disable switch sampling on and off and wait for
// perf to confirm; otherwise they do nothing, so a benchmark can leave them in.
namespace bench {

void PerfEnable();
void PerfDisable();

}  // namespace bench
