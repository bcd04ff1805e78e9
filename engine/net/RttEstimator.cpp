/*
 * Smooths delay and clock offset, taking the answer's trip as half the delay.
 */
#include "engine/net/RttEstimator.h"

namespace engine::net {

void RttEstimator::AddSample(double rtt, double serverTime, double localNow) {
  // Negated so that NaN is ignored too.
  if (!(rtt >= 0 && rtt <= 10)) return;
  const double offset = serverTime + rtt / 2 - localNow;
  if (samples_++ == 0) {
    rtt_ = rtt;
    offset_ = offset;
    return;
  }
  rtt_ += (rtt - rtt_) / 8;
  offset_ += (offset - offset_) / 8;
}

}  // namespace engine::net
