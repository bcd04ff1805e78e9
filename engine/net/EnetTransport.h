#pragma once
// The UDP transport, on ENet. Channel 0 is reliable and ordered, channel 1
// unreliable. Received packets are capped at kMaxPacketBytes by ENet itself,
// so a peer cannot make us buffer more.
//
// A hostile network costs this transport CPU, never its players:
// - Poll drains the socket every frame (bounded in time), whatever arrives:
//   ENet's own receive loop stops at an empty datagram (and, built to see
//   truncation, fails at one larger than its buffer), so such datagrams are
//   taken off the socket here.
// - A connection request that is never acknowledged (a half-open connection)
//   holds a peer slot for a short while only, and such requests have a
//   bounded share of the table, per source address and in total; the table
//   has room for them on top of the players'. Shed requests and discarded
//   datagrams are logged at most every few seconds.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/net/Transport.h"

struct _ENetHost;
struct _ENetPeer;
struct _ENetEvent;

namespace engine::net {

// Limits on connection requests that have not been acknowledged yet.
struct UnverifiedLimits {
  int total = 8;          // in the whole table; a new one then replaces the oldest
  int perAddress = 4;     // from one IP address; more are turned away
  double lifetime = 2.0;  // seconds an unanswered request keeps its slot
};

class EnetTransport final : public Transport {
 public:
  // Binds `address` ("" or "0.0.0.0" for every interface) and `port` (0 picks
  // a free one; read it back with port()). `maxPeers` connected peers fit,
  // plus limits.total unanswered requests. nullptr with *error set on failure.
  static std::unique_ptr<EnetTransport> Listen(const std::string& address, std::uint16_t port, int maxPeers,
                                               std::string* error, const UnverifiedLimits& limits = {});
  // Starts connecting; Poll reports Connected or Disconnected (failure).
  static std::unique_ptr<EnetTransport> Connect(const std::string& address, std::uint16_t port,
                                                std::string* error);
  ~EnetTransport() override;

  bool Poll(TransportEvent& event) override;
  void Send(PeerId peer, Channel channel, const std::uint8_t* data, std::size_t size) override;
  void Disconnect(PeerId peer, DisconnectReason reason) override;
  void Flush() override;
  std::uint16_t port() const override;
  std::string PeerAddress(PeerId peer) const override;
  TransportStats stats() const override;

  // Longest time one frame's Poll calls spend reading the socket.
  static constexpr double kDrainBudgetSeconds = 0.004;
  // Receive buffer a listening socket asks the kernel for.
  static constexpr int kReceiveBufferBytes = 4 * 1024 * 1024;
  // Shortest time between two log lines about one kind of flood.
  static constexpr double kReportIntervalSeconds = 10.0;

 private:
  EnetTransport(_ENetHost* host, const UnverifiedLimits& limits, bool listening);
  PeerId Adopt(_ENetPeer* peer);
  bool Translate(_ENetEvent& ev, TransportEvent& out);
  bool SkipUnreadable();
  void ExpireUnverified(double now);
  void ReportFloods(double now);
  bool IsUnverified(const _ENetPeer& peer) const;
  // Judges a received datagram before ENet sees it; true takes it away.
  bool InterceptRequest();
  static int Intercept(_ENetHost* host, _ENetEvent* event);

  _ENetHost* host_;
  UnverifiedLimits limits_;
  bool listening_;
  std::unordered_map<PeerId, _ENetPeer*> peers_;
  PeerId nextPeer_ = 1;
  // When each slot's unanswered request was first seen (by connect id).
  struct Pending {
    std::uint32_t connectId = 0;
    double since = -1;
  };
  std::vector<Pending> pending_;
  bool draining_ = false;
  double drainDeadline_ = 0;
  std::uint64_t discarded_ = 0;
  std::uint64_t shed_ = 0;
  struct Report {
    std::uint64_t logged = 0;
    double at = -1e9;
  };
  Report discardReport_, shedReport_;
};

}  // namespace engine::net
