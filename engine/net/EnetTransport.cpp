#include "engine/net/EnetTransport.h"

#include <enet/enet.h>
#include <sys/socket.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/net/ServerQuery.h"

namespace engine::net {

namespace {

// ENet's global set-up, shared by every transport of the process.
int g_enetUsers = 0;

// The transport whose host is being serviced: ENet's intercept callback
// gets only the host, and services run on the caller's thread.
thread_local EnetTransport* t_servicing = nullptr;

bool AcquireEnet(std::string* error) {
  if (g_enetUsers == 0 && enet_initialize() != 0) {
    if (error) *error = "could not initialise the network library";
    return false;
  }
  ++g_enetUsers;
  return true;
}

void ReleaseEnet() {
  if (--g_enetUsers == 0) enet_deinitialize();
}

void LimitHost(ENetHost* host) {
  host->maximumPacketSize = kMaxPacketBytes;
  host->maximumWaitingData = 4 * kMaxPacketBytes;
}

PeerId IdOf(const ENetPeer* peer) {
  return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

double Seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

EnetTransport::EnetTransport(ENetHost* host, const UnverifiedLimits& limits, bool listening)
    : host_(host), limits_(limits), listening_(listening), pending_(host->peerCount) {
  host_->intercept = &EnetTransport::Intercept;
}

std::unique_ptr<EnetTransport> EnetTransport::Listen(const std::string& address, std::uint16_t port, int maxPeers,
                                                     std::string* error, const UnverifiedLimits& limits) {
  if (!AcquireEnet(error)) return nullptr;
  ENetAddress addr;
  addr.host = ENET_HOST_ANY;
  addr.port = port;
  if (!address.empty() && address != "0.0.0.0" && enet_address_set_host(&addr, address.c_str()) != 0) {
    if (error) *error = "unknown address '" + address + "'";
    ReleaseEnet();
    return nullptr;
  }
  // Unanswered requests get slots of their own, so they never take a player's.
  const auto slots = static_cast<size_t>(maxPeers) + static_cast<size_t>(limits.total > 0 ? limits.total : 0);
  errno = 0;
  ENetHost* host = enet_host_create(&addr, slots, kChannelCount, 0, 0);
  if (!host) {
    // ENet keeps the failed bind's errno; "in use" is the usual cause.
    const int why = errno;
    if (error) {
      *error = "could not listen on port " + std::to_string(port);
      if (why == EADDRINUSE) *error += ": the port is already in use";
      else if (why != 0) *error += std::string(": ") + std::strerror(why);
    }
    ReleaseEnet();
    return nullptr;
  }
  LimitHost(host);
  // Room for a few frames of a flood, so the kernel does not drop players'
  // packets between two drains (it caps this at net.core.rmem_max).
  enet_socket_set_option(host->socket, ENET_SOCKOPT_RCVBUF, kReceiveBufferBytes);
  return std::unique_ptr<EnetTransport>(new EnetTransport(host, limits, true));
}

std::unique_ptr<EnetTransport> EnetTransport::Connect(const std::string& address, std::uint16_t port,
                                                      std::string* error) {
  if (!AcquireEnet(error)) return nullptr;
  ENetAddress addr;
  addr.port = port;
  if (enet_address_set_host(&addr, address.c_str()) != 0) {
    if (error) *error = "unknown address '" + address + "'";
    ReleaseEnet();
    return nullptr;
  }
  ENetHost* host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
  if (!host) {
    if (error) *error = "could not open a socket";
    ReleaseEnet();
    return nullptr;
  }
  LimitHost(host);
  auto transport = std::unique_ptr<EnetTransport>(new EnetTransport(host, UnverifiedLimits{}, false));
  ENetPeer* peer = enet_host_connect(host, &addr, kChannelCount, kProtocolVersion);
  if (!peer) {
    if (error) *error = "could not start connecting";
    return nullptr;
  }
  transport->Adopt(peer);
  return transport;
}

EnetTransport::~EnetTransport() {
  // Tell every peer at once, so the other side does not wait for a timeout.
  const auto reason = static_cast<enet_uint32>(listening_ ? DisconnectReason::ServerStopped : DisconnectReason::Left);
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, reason);
  enet_host_flush(host_);
  enet_host_destroy(host_);
  ReleaseEnet();
}

PeerId EnetTransport::Adopt(ENetPeer* peer) {
  if (peer->data) return IdOf(peer);
  const PeerId id = nextPeer_++;
  peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
  peers_[id] = peer;
  return id;
}

// ---------------------------------------------------------------- receiving

bool EnetTransport::Poll(TransportEvent& out) {
  const double start = Seconds();
  if (!draining_) {
    draining_ = true;
    drainDeadline_ = start + kDrainBudgetSeconds;
    ExpireUnverified(start);
  }
  ENetEvent ev;
  for (;;) {
    t_servicing = this;
    const int result = enet_host_service(host_, &ev, 0);
    t_servicing = nullptr;
    if (result > 0) {
      if (Translate(ev, out)) return true;
      continue;
    }
    // ENet stopped reading: the socket is empty, or it met a datagram it
    // takes for the end (an empty one) or cannot read (a too large one), or
    // it read its batch. Skip what it cannot read and go on, within budget.
    if (Seconds() > drainDeadline_ || !SkipUnreadable()) break;
  }
  draining_ = false;
  ReportFloods(Seconds());
  return false;
}

bool EnetTransport::SkipUnreadable() {
  // MSG_TRUNC makes a peek report the datagram's real length.
  std::uint8_t byte = 0;
  const ssize_t length = recv(host_->socket, &byte, 1, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
  if (length < 0) return false;  // nothing waiting
  if (length == 0 || length > ENET_PROTOCOL_MAXIMUM_MTU) {
    recv(host_->socket, &byte, 1, MSG_DONTWAIT);
    ++discarded_;
  }
  return true;
}

bool EnetTransport::Translate(ENetEvent& ev, TransportEvent& out) {
  switch (ev.type) {
    case ENET_EVENT_TYPE_CONNECT:
      out.type = TransportEvent::Type::Connected;
      out.peer = Adopt(ev.peer);
      out.data.clear();
      enet_peer_timeout(ev.peer, 32, 3000, 10000);
      return true;
    case ENET_EVENT_TYPE_DISCONNECT:
      if (!ev.peer->data) return false;  // a connection attempt we never adopted
      out.type = TransportEvent::Type::Disconnected;
      out.peer = IdOf(ev.peer);
      out.data.clear();
      out.reason = DisconnectReasonFromWire(ev.data);
      peers_.erase(out.peer);
      ev.peer->data = nullptr;
      return true;
    case ENET_EVENT_TYPE_RECEIVE:
      out.type = TransportEvent::Type::Data;
      out.peer = IdOf(ev.peer);
      out.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
      out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
      enet_packet_destroy(ev.packet);
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- unanswered requests

bool EnetTransport::IsUnverified(const ENetPeer& peer) const {
  return !peer.data &&
         (peer.state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT || peer.state == ENET_PEER_STATE_CONNECTION_PENDING);
}

void EnetTransport::ExpireUnverified(double now) {
  for (size_t i = 0; i < host_->peerCount; ++i) {
    ENetPeer& peer = host_->peers[i];
    Pending& p = pending_[i];
    if (!IsUnverified(peer)) {
      p.since = -1;
      continue;
    }
    if (p.since < 0 || p.connectId != peer.connectID) {
      p = {peer.connectID, now};
    } else if (now - p.since > limits_.lifetime) {
      enet_peer_reset(&peer);  // frees the slot without a word: nobody may be there
      p.since = -1;
      ++shed_;
    }
  }
}

int EnetTransport::Intercept(ENetHost* /*host*/, ENetEvent* /*event*/) {
  return t_servicing && t_servicing->InterceptRequest() ? 1 : 0;
}

bool EnetTransport::InterceptRequest() {
  // A connection request names no peer (the largest peer id) and starts with
  // a connect command; ENet ignores anything else from an unknown sender.
  const std::size_t length = host_->receivedDataLength;
  const std::uint8_t* data = host_->receivedData;
  // The browser's ping and the lobby's check: answered here, never seen by ENet.
  std::array<std::uint8_t, kServerQuerySize> answer;
  if (listening_ && IsServerQuery(data, length, &answer)) {
    ENetBuffer buffer{answer.data(), answer.size()};
    enet_socket_send(host_->socket, &host_->receivedAddress, &buffer, 1);
    return true;
  }
  if (length < 2 || limits_.total <= 0) return false;
  const std::uint16_t header = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
  const unsigned peerId = header & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return false;
  const std::size_t commandAt = (header & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? 4 : 2;
  if (length <= commandAt || (data[commandAt] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT)
    return false;

  const ENetAddress& from = host_->receivedAddress;
  const double now = Seconds();
  int total = 0, fromAddress = 0;
  size_t oldest = host_->peerCount;
  for (size_t i = 0; i < host_->peerCount; ++i) {
    const ENetPeer& peer = host_->peers[i];
    if (!IsUnverified(peer)) continue;
    if (peer.address.host == from.host && peer.address.port == from.port)
      return false;  // a repeat of a waiting request: ENet knows it
    Pending& p = pending_[i];
    if (p.since < 0 || p.connectId != peer.connectID) p = {peer.connectID, now};
    ++total;
    if (peer.address.host == from.host) ++fromAddress;
    if (oldest == host_->peerCount || p.since < pending_[oldest].since) oldest = i;
  }
  if (fromAddress >= limits_.perAddress) {
    ++shed_;
    return true;
  }
  if (total >= limits_.total && oldest < host_->peerCount) {
    // A flood from many addresses: the newest request gets the oldest one's
    // slot, so a real player's request lives at least as long as the flood
    // takes to send `total` more.
    enet_peer_reset(&host_->peers[oldest]);
    pending_[oldest].since = -1;
    ++shed_;
  }
  return false;
}

void EnetTransport::ReportFloods(double now) {
  auto report = [now](Report& r, std::uint64_t count, const std::string& what) {
    if (count == r.logged || now - r.at < kReportIntervalSeconds) return;
    Log::Warning(what + std::to_string(count - r.logged) + (r.logged == 0 ? "" : " since the last report"));
    r.logged = count;
    r.at = now;
  };
  // ENet swallows some empty datagrams itself, so the first count is a floor.
  report(discardReport_, discarded_, "flood? empty or oversized datagrams discarded: at least ");
  report(shedReport_, shed_,
         "connection requests shed (too many unanswered from one address or in all, or unanswered too long): ");
}

// ---------------------------------------------------------------- sending

void EnetTransport::Send(PeerId peer, Channel channel, const std::uint8_t* data, std::size_t size) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  const bool reliable = channel == Channel::Reliable;
  ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return;
  if (enet_peer_send(it->second, reliable ? 0 : 1, packet) < 0) enet_packet_destroy(packet);
}

void EnetTransport::Disconnect(PeerId peer, DisconnectReason reason) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  enet_peer_disconnect_later(it->second, static_cast<enet_uint32>(reason));
}

void EnetTransport::Flush() { enet_host_flush(host_); }

std::uint16_t EnetTransport::port() const { return host_->address.port; }

std::string EnetTransport::PeerAddress(PeerId peer) const {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return "";
  char text[64] = {0};
  if (enet_address_get_host_ip(&it->second->address, text, sizeof text) != 0) return "";
  return std::string(text) + ":" + std::to_string(it->second->address.port);
}

TransportStats EnetTransport::stats() const {
  // ENet counts its own headers; add IPv4 and UDP headers per datagram.
  TransportStats s;
  s.packetsSent = host_->totalSentPackets;
  s.bytesSent = host_->totalSentData + 28ull * host_->totalSentPackets;
  s.bytesReceived = host_->totalReceivedData + 28ull * host_->totalReceivedPackets;
  s.packetsReceived = host_->totalReceivedPackets;
  s.datagramsDiscarded = discarded_;
  s.requestsShed = shed_;
  return s;
}

}  // namespace engine::net
