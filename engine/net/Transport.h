#pragma once
// A packet transport under the network manager: ENet over UDP, or the
// in-memory network of tests and of the host's own client. A listening
// transport has many peers (the clients); a connecting one has one (the
// server). Everything happens on the caller's thread, in Poll and Send.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/NetTypes.h"

namespace engine::net {

struct TransportEvent {
  enum class Type { Connected, Disconnected, Data };
  Type type = Type::Data;
  PeerId peer = 0;
  Channel channel = Channel::Reliable;
  std::vector<std::uint8_t> data;
  DisconnectReason reason = DisconnectReason::TimedOut;  // of a Disconnected event
};

struct TransportStats {
  // Bytes as they go on the wire: IPv4 and UDP headers, the transport's own
  // headers and acknowledgements included.
  std::uint64_t bytesSent = 0;
  std::uint64_t packetsSent = 0;      // datagrams
  std::uint64_t bytesReceived = 0;    // counted like bytesSent
  std::uint64_t packetsReceived = 0;  // datagrams
  // Datagrams the transport threw away unread: empty, or larger than any it
  // sends (ENet swallows some empty ones itself; they are not counted).
  std::uint64_t datagramsDiscarded = 0;
  // Connection requests turned away or expired before they were answered.
  std::uint64_t requestsShed = 0;
};

class Transport {
 public:
  virtual ~Transport() = default;
  // The next pending event; false when there is none.
  virtual bool Poll(TransportEvent& event) = 0;
  virtual void Send(PeerId peer, Channel channel, const std::uint8_t* data, std::size_t size) = 0;
  // Closes a peer once its queued reliable packets are out; the peer's
  // Disconnected event carries `reason`.
  virtual void Disconnect(PeerId peer, DisconnectReason reason) = 0;
  // Pushes queued packets onto the wire.
  virtual void Flush() = 0;
  // The bound port of a listening transport (useful after binding port 0).
  virtual std::uint16_t port() const = 0;
  virtual std::string PeerAddress(PeerId peer) const = 0;
  virtual TransportStats stats() const = 0;
};

}  // namespace engine::net
