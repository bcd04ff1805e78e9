#include "engine/net/MemoryNetwork.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/Random.h"

namespace engine::net {

namespace {

constexpr double kClockSlack = 1e-6;  // worlds sum float frame times
constexpr std::size_t kSpareBuffers = 1024;

// ENet's wire costs (protocol.h): a datagram of at most the default MTU
// carries a 4-byte header (peer id, sent time) after IPv4 and UDP; a reliable
// message has a 6-byte command header, an unreliable one 8, an
// acknowledgement is an 8-byte command.
constexpr std::size_t kMtu = 1400;
constexpr std::size_t kIpUdpBytes = 28;
constexpr std::size_t kEnetHeaderBytes = 4;
constexpr std::size_t kReliableCommandBytes = 6;
constexpr std::size_t kUnreliableCommandBytes = 8;
constexpr std::size_t kAckBytes = 8;

struct Pending {
  double due;
  std::uint64_t seq;
  TransportEvent event;
};

// The inbox is a heap with the earliest (then first sent) packet on top.
bool Later(const Pending& a, const Pending& b) { return a.due > b.due || (a.due == b.due && a.seq > b.seq); }

}  // namespace

class MemoryEndpoint;

struct MemoryNetwork::Hub {
  explicit Hub(std::uint64_t seed) : random(seed) {}
  LinkConditions conditions;
  Random random;
  std::uint64_t seq = 0;
  PeerId nextId = 1;
  std::vector<MemoryEndpoint*> endpoints;  // by id; null once closed
  std::map<std::uint16_t, PeerId> listeners;
  // Payload buffers of delivered packets, reused by the next sends, so a
  // steady exchange allocates nothing.
  std::vector<std::vector<std::uint8_t>> spare;
};

class MemoryEndpoint final : public Transport {
 public:
  MemoryEndpoint(std::shared_ptr<MemoryNetwork::Hub> hub, MemoryNetwork::Clock clock, std::uint16_t port)
      : hub_(std::move(hub)), clock_(std::move(clock)), port_(port), id_(hub_->nextId++) {
    if (hub_->endpoints.size() <= id_) hub_->endpoints.resize(id_ + 1, nullptr);
    hub_->endpoints[id_] = this;
  }

  ~MemoryEndpoint() override {
    for (std::size_t p = 0; p < links_.size(); ++p)
      if (links_[p].open)
        Disconnect(static_cast<PeerId>(p), port_ != 0 ? DisconnectReason::ServerStopped : DisconnectReason::Left);
    hub_->endpoints[id_] = nullptr;
    if (port_ != 0) {
      auto it = hub_->listeners.find(port_);
      if (it != hub_->listeners.end() && it->second == id_) hub_->listeners.erase(it);
    }
  }

  PeerId id() const { return id_; }

  // Client side: ask the listener on `port` for a connection.
  void ConnectTo(std::uint16_t port) {
    auto it = hub_->listeners.find(port);
    MemoryEndpoint* server = it == hub_->listeners.end() ? nullptr : Find(it->second);
    const double now = clock_();
    if (!server) {
      Deliver(*this, 0, TransportEvent::Type::Disconnected, now + hub_->conditions.latency);
      return;
    }
    // Each side's events are due by its own clock; a late joiner's clock
    // starts behind the server's, and the offset stays as both step.
    const double serverNow = server->clock_();
    const double reachesServer = serverNow + hub_->conditions.latency;
    const double reachesClient = now + 2 * hub_->conditions.latency;
    OpenLink(server->id_) = {true, reachesServer, serverNow - now};
    server->OpenLink(id_) = {true, reachesClient, now - serverNow};
    server->Deliver(*server, id_, TransportEvent::Type::Connected, reachesServer);
    Deliver(*this, server->id_, TransportEvent::Type::Connected, reachesClient);
  }

  bool Poll(TransportEvent& out) override {
    const double now = clock_() + kClockSlack;
    if (inbox_.empty() || inbox_.front().due > now) return false;
    std::pop_heap(inbox_.begin(), inbox_.end(), Later);
    Pending* best = &inbox_.back();
    // The caller's old buffer goes back to the pool; it keeps the packet's.
    out.data.swap(best->event.data);
    out.type = best->event.type;
    out.peer = best->event.peer;
    out.channel = best->event.channel;
    out.reason = best->event.reason;
    if (best->event.data.capacity() > 0 && hub_->spare.size() < kSpareBuffers)
      hub_->spare.push_back(std::move(best->event.data));
    inbox_.pop_back();
    if (out.type == TransportEvent::Type::Disconnected) CloseLink(out.peer);
    if (out.type == TransportEvent::Type::Data && out.channel == Channel::Reliable)
      if (Link* link = FindLink(out.peer)) Bundle(*link, kAckBytes);
    return true;
  }

  void Send(PeerId peer, Channel channel, const std::uint8_t* data, std::size_t size) override {
    Link* link = FindLink(peer);
    MemoryEndpoint* target = Find(peer);
    if (!link || !target) return;
    Bundle(*link, size + (channel == Channel::Reliable ? kReliableCommandBytes : kUnreliableCommandBytes));
    const LinkConditions& c = hub_->conditions;
    // Due by the receiver's clock, which is the one that delivers it.
    double due = clock_() + link->clockOffset + c.latency +
                 (c.jitter > 0 ? c.jitter * hub_->random.Value() : 0.0);
    if (channel == Channel::Reliable) {
      // Reliable traffic keeps its order across jitter.
      due = std::max(due, link->lastReliableDue);
      link->lastReliableDue = due;
    } else {
      if (c.loss > 0 && hub_->random.Value() < c.loss) return;
      if (c.reorder > 0 && hub_->random.Value() < c.reorder) due += c.latency + c.jitter + 0.02;
    }
    TransportEvent ev;
    ev.type = TransportEvent::Type::Data;
    ev.peer = id_;
    ev.channel = channel;
    if (!hub_->spare.empty()) {
      ev.data = std::move(hub_->spare.back());
      hub_->spare.pop_back();
    }
    ev.data.assign(data, data + size);
    target->Push({due, hub_->seq++, std::move(ev)});
  }

  void Disconnect(PeerId peer, DisconnectReason reason) override {
    Link* link = FindLink(peer);
    if (!link) return;
    const double due = std::max(clock_() + link->clockOffset + hub_->conditions.latency, link->lastReliableDue);
    CloseLink(peer);
    // Nothing more from that peer reaches us.
    if (std::erase_if(inbox_, [peer](const Pending& p) { return p.event.peer == peer; }) > 0)
      std::make_heap(inbox_.begin(), inbox_.end(), Later);
    if (MemoryEndpoint* target = Find(peer)) {
      target->Deliver(*target, id_, TransportEvent::Type::Disconnected, due, reason);
    }
  }

  // Closes the datagrams bundled for each peer and counts them on both ends.
  void Flush() override {
    for (std::size_t peer = 0; peer < links_.size(); ++peer) {
      Link& link = links_[peer];
      if (link.datagrams == 0) continue;
      const std::uint64_t bytes = link.bytes + link.datagrams * (kIpUdpBytes + kEnetHeaderBytes);
      stats_.bytesSent += bytes;
      stats_.packetsSent += link.datagrams;
      if (MemoryEndpoint* target = Find(static_cast<PeerId>(peer))) {
        target->stats_.bytesReceived += bytes;
        target->stats_.packetsReceived += link.datagrams;
      }
      link.bytes = 0;
      link.datagrams = 0;
      link.room = 0;
    }
  }
  std::uint16_t port() const override { return port_; }
  std::string PeerAddress(PeerId peer) const override { return "memory:" + std::to_string(peer); }
  TransportStats stats() const override { return stats_; }

 private:
  struct Link {
    bool open = false;
    double lastReliableDue = 0;  // in the peer's clock
    double clockOffset = 0;      // the peer's clock minus ours
    // The datagrams bundled since the last Flush: their payload bytes, their
    // number, and the room left in the last one.
    std::uint64_t bytes = 0;
    std::uint64_t datagrams = 0;
    std::size_t room = 0;
  };

  // Adds one command to the open datagram to a peer, or opens another.
  // A message larger than a datagram is fragmented over several.
  static void Bundle(Link& link, std::size_t commandBytes) {
    constexpr std::size_t kPayload = kMtu - kIpUdpBytes - kEnetHeaderBytes;
    link.bytes += commandBytes;
    if (commandBytes <= link.room) {
      link.room -= commandBytes;
      return;
    }
    const std::size_t fragments = (commandBytes + kPayload - 1) / kPayload;
    link.datagrams += fragments;
    link.room = fragments * kPayload - commandBytes;
  }

  MemoryEndpoint* Find(PeerId id) const { return id < hub_->endpoints.size() ? hub_->endpoints[id] : nullptr; }

  // Links are kept by the peer's id (endpoint ids are small and dense).
  Link* FindLink(PeerId peer) {
    return peer < links_.size() && links_[peer].open ? &links_[peer] : nullptr;
  }
  Link& OpenLink(PeerId peer) {
    if (links_.size() <= peer) links_.resize(peer + 1);
    return links_[peer];
  }
  void CloseLink(PeerId peer) {
    if (peer < links_.size()) links_[peer] = {};
  }

  void Push(Pending p) {
    inbox_.push_back(std::move(p));
    std::push_heap(inbox_.begin(), inbox_.end(), Later);
  }

  void Deliver(MemoryEndpoint& to, PeerId from, TransportEvent::Type type, double due,
               DisconnectReason reason = DisconnectReason::TimedOut) {
    TransportEvent ev;
    ev.type = type;
    ev.peer = from;
    ev.reason = reason;
    to.Push({due, hub_->seq++, std::move(ev)});
  }

  std::shared_ptr<MemoryNetwork::Hub> hub_;
  MemoryNetwork::Clock clock_;
  std::uint16_t port_;
  PeerId id_;
  std::vector<Link> links_;
  std::vector<Pending> inbox_;
  TransportStats stats_;
};

MemoryNetwork::MemoryNetwork(std::uint64_t seed) : hub_(std::make_shared<Hub>(seed)) {}
MemoryNetwork::~MemoryNetwork() = default;

void MemoryNetwork::SetConditions(const LinkConditions& conditions) { hub_->conditions = conditions; }
const LinkConditions& MemoryNetwork::conditions() const { return hub_->conditions; }

std::unique_ptr<Transport> MemoryNetwork::Listen(std::uint16_t port, Clock clock) {
  if (port == 0) {
    port = 40000;
    while (hub_->listeners.count(port)) ++port;
  }
  if (hub_->listeners.count(port)) return nullptr;
  auto endpoint = std::make_unique<MemoryEndpoint>(hub_, std::move(clock), port);
  hub_->listeners[port] = endpoint->id();
  return endpoint;
}

std::unique_ptr<Transport> MemoryNetwork::Connect(std::uint16_t port, Clock clock) {
  auto endpoint = std::make_unique<MemoryEndpoint>(hub_, std::move(clock), 0);
  endpoint->ConnectTo(port);
  return endpoint;
}

}  // namespace engine::net
