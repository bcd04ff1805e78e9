#include "engine/net/EnetTransport.h"

#include <enet/enet.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace engine::net {

namespace {

// ENet's global set-up, shared by every transport of the process.
int g_enetUsers = 0;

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

}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::Listen(const std::string& address, std::uint16_t port,
                                                     int maxPeers, std::string* error) {
  if (!AcquireEnet(error)) return nullptr;
  ENetAddress addr;
  addr.host = ENET_HOST_ANY;
  addr.port = port;
  if (!address.empty() && address != "0.0.0.0" && enet_address_set_host(&addr, address.c_str()) != 0) {
    if (error) *error = "unknown address '" + address + "'";
    ReleaseEnet();
    return nullptr;
  }
  errno = 0;
  ENetHost* host = enet_host_create(&addr, static_cast<size_t>(maxPeers), kChannelCount, 0, 0);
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
  return std::unique_ptr<EnetTransport>(new EnetTransport(host));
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
  auto transport = std::unique_ptr<EnetTransport>(new EnetTransport(host));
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
  for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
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

bool EnetTransport::Poll(TransportEvent& out) {
  ENetEvent ev;
  while (enet_host_service(host_, &ev, 0) > 0) {
    switch (ev.type) {
      case ENET_EVENT_TYPE_CONNECT:
        out.type = TransportEvent::Type::Connected;
        out.peer = Adopt(ev.peer);
        out.data.clear();
        enet_peer_timeout(ev.peer, 32, 3000, 10000);
        return true;
      case ENET_EVENT_TYPE_DISCONNECT: {
        if (!ev.peer->data) continue;  // a connection attempt we never adopted
        out.type = TransportEvent::Type::Disconnected;
        out.peer = IdOf(ev.peer);
        out.data.clear();
        peers_.erase(out.peer);
        ev.peer->data = nullptr;
        return true;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        out.type = TransportEvent::Type::Data;
        out.peer = IdOf(ev.peer);
        out.channel = ev.channelID == 0 ? Channel::Reliable : Channel::Unreliable;
        out.data.assign(ev.packet->data, ev.packet->data + ev.packet->dataLength);
        enet_packet_destroy(ev.packet);
        return true;
      }
      default:
        continue;
    }
  }
  return false;
}

void EnetTransport::Send(PeerId peer, Channel channel, const std::uint8_t* data, std::size_t size) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  const bool reliable = channel == Channel::Reliable;
  ENetPacket* packet = enet_packet_create(data, size, reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return;
  if (enet_peer_send(it->second, reliable ? 0 : 1, packet) < 0) enet_packet_destroy(packet);
}

void EnetTransport::Disconnect(PeerId peer) {
  auto it = peers_.find(peer);
  if (it == peers_.end()) return;
  enet_peer_disconnect_later(it->second, 0);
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
  return s;
}

}  // namespace engine::net
