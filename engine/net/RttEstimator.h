#pragma once
// Smoothed two-way delay from ping samples (the first sample is taken as
// is, later ones move the estimate by 1/8, as TCP does), and on a client the
// offset of the server's clock. Samples outside [0, 10] s are ignored: they
// come from a broken or hostile peer, not from a network.
namespace engine::net {

class RttEstimator {
 public:
  // rtt: measured two-way delay; serverTime: the responder's clock when it
  // answered; localNow: this machine's clock at arrival.
  void AddSample(double rtt, double serverTime, double localNow);
  bool hasSample() const { return samples_ > 0; }
  double rtt() const { return rtt_; }
  // Add to the local clock to get the responder's clock.
  double clockOffset() const { return offset_; }
  int samples() const { return samples_; }

 private:
  double rtt_ = 0;
  double offset_ = 0;
  int samples_ = 0;
};

}  // namespace engine::net
