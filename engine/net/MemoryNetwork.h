#pragma once
// An in-process network of transports for tests and benchmarks. Packets are
// delivered by the receiving endpoint's own clock (its world's time), so runs
// are deterministic: a packet sent at time t arrives at the first Poll at or
// after t + latency + a uniform draw in [0, jitter], with t read on the
// sender's clock and moved onto the receiver's by the offset the two clocks
// had when they connected (so a late joiner, whose clock starts behind the
// server's, is not held back). Unreliable packets may
// be lost or held back behind later ones; reliable packets and connection
// events keep their order and are never lost.
//
// The statistics count what ENet would put on the wire: everything sent to a
// peer between two Flush calls is bundled into datagrams of at most the ENet
// MTU, each with IPv4, UDP and ENet headers, every message with its ENet
// command header, and every received reliable message costs an
// acknowledgement in the next datagram back.
//
//   engine::net::MemoryNetwork net;
//   net.SetConditions({.latency = 0.05});   // 100 ms two-way
//   hostManager.UseMemoryNetwork(&net);      // then StartHost / StartClient
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/net/Transport.h"

namespace engine::net {

struct LinkConditions {
  double latency = 0;  // one-way delay, seconds
  double jitter = 0;   // extra one-way delay, uniform in [0, jitter] seconds
  double loss = 0;     // probability that an unreliable packet is lost
  double reorder = 0;  // probability that an unreliable packet is held back one latency more
};

class MemoryNetwork {
 public:
  using Clock = std::function<double()>;

  explicit MemoryNetwork(std::uint64_t seed = 1);
  ~MemoryNetwork();
  MemoryNetwork(const MemoryNetwork&) = delete;
  MemoryNetwork& operator=(const MemoryNetwork&) = delete;

  // Applies to every link, both directions, from the next packet on.
  void SetConditions(const LinkConditions& conditions);
  const LinkConditions& conditions() const;

  // A listening endpoint on `port` (0 picks a free one); nullptr when taken.
  std::unique_ptr<Transport> Listen(std::uint16_t port, Clock clock);
  // An endpoint connecting to `port`; it reports Connected, or Disconnected
  // when nothing listens there.
  std::unique_ptr<Transport> Connect(std::uint16_t port, Clock clock);

  struct Hub;

 private:
  std::shared_ptr<Hub> hub_;
};

}  // namespace engine::net
