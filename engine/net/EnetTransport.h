#pragma once
// The UDP transport, on ENet. Channel 0 is reliable and ordered, channel 1
// unreliable. Received packets are capped at kMaxPacketBytes by ENet itself,
// so a peer cannot make us buffer more.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/net/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace engine::net {

class EnetTransport final : public Transport {
 public:
  // Binds `address` ("" or "0.0.0.0" for every interface) and `port` (0 picks
  // a free one; read it back with port()). nullptr with *error set on failure.
  static std::unique_ptr<EnetTransport> Listen(const std::string& address, std::uint16_t port,
                                               int maxPeers, std::string* error);
  // Starts connecting; Poll reports Connected or Disconnected (failure).
  static std::unique_ptr<EnetTransport> Connect(const std::string& address, std::uint16_t port,
                                                std::string* error);
  ~EnetTransport() override;

  bool Poll(TransportEvent& event) override;
  void Send(PeerId peer, Channel channel, const std::uint8_t* data, std::size_t size) override;
  void Disconnect(PeerId peer) override;
  void Flush() override;
  std::uint16_t port() const override;
  std::string PeerAddress(PeerId peer) const override;
  TransportStats stats() const override;

 private:
  explicit EnetTransport(_ENetHost* host) : host_(host) {}
  PeerId Adopt(_ENetPeer* peer);

  _ENetHost* host_;
  std::unordered_map<PeerId, _ENetPeer*> peers_;
  PeerId nextPeer_ = 1;
};

}  // namespace engine::net
