#include "engine/net/NetServer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/CallHeader.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/TransformCodec.h"

namespace engine::net {

namespace {

constexpr double kPingInterval = 0.5;
constexpr double kFirstPingInterval = 0.1;  // until a few samples exist
constexpr std::size_t kReliableFlushBytes = 32 * 1024;
constexpr int kMaxTransformsPerPacket = 64;  // 64 * 16 bytes stays below kUnreliablePacketBytes

std::string Describe(const NetworkConnection& c) {
  return "connection " + std::to_string(c.id()) + (c.address().empty() ? "" : " (" + c.address() + ")");
}

}  // namespace

NetServer::NetServer(NetworkManager& manager, std::unique_ptr<Transport> transport)
    : manager_(manager), transport_(std::move(transport)), handler_(*this) {}

NetServer::~NetServer() = default;

double NetServer::now() const { return manager_.localTime(); }

bool NetServer::IsClosing(ConnectionId id) const {
  return std::any_of(closing_.begin(), closing_.end(), [id](const Closing& x) { return x.id == id; });
}

NetworkConnection* NetServer::connection(ConnectionId id) const {
  auto it = connections_.find(id);
  return it == connections_.end() ? nullptr : it->second.get();
}

std::vector<NetworkConnection*> NetServer::connections() const {
  std::vector<NetworkConnection*> out;
  for (auto& [id, c] : connections_) out.push_back(c.get());
  return out;
}

NetworkIdentity* NetServer::Find(NetId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

std::vector<NetworkIdentity*> NetServer::objects() const {
  std::vector<NetworkIdentity*> out;
  for (auto& [id, o] : objects_) out.push_back(o);
  return out;
}

// ---------------------------------------------------------------- receiving

void NetServer::Receive() {
  for (auto& [id, c] : connections_) c->messagesThisFrame_ = 0;
  TransportEvent ev;
  while (transport_ && transport_->Poll(ev)) {
    if (ev.type == TransportEvent::Type::Connected) {
      auto c = std::make_unique<NetworkConnection>();
      c->id_ = nextConnection_++;
      c->peer_ = ev.peer;
      c->address_ = transport_->PeerAddress(ev.peer);
      c->openedAt_ = now();
      c->nextPing_ = now();
      peers_[ev.peer] = c->id_;
      connections_[c->id_] = std::move(c);
      continue;
    }
    auto p = peers_.find(ev.peer);
    if (p == peers_.end()) continue;
    const ConnectionId id = p->second;
    if (ev.type == TransportEvent::Type::Disconnected) {
      peers_.erase(p);
      if (!IsClosing(id))
        if (NetworkConnection* c = connection(id))
          Log::Info("client " + Describe(*c) + " " +
                    (ev.reason == DisconnectReason::TimedOut ? "timed out" : "left"));
      closing_.push_back({id, true});
      continue;
    }
    if (IsClosing(id)) continue;
    if (ev.data.size() > kMaxPacketBytes) {
      Drop(id, "it sent a packet of " + std::to_string(ev.data.size()) + " bytes", DisconnectReason::Malformed);
    } else if (!HandlePacket(id, ev.data.data(), ev.data.size())) {
      Drop(id, "it sent " + handler_.rejection(), DisconnectReason::Malformed);
    }
  }

  // The handshake has a deadline: a connection that never says hello, or
  // says it and never asks for the world, would hold a player's slot.
  for (auto& [id, c] : connections_) {
    if (c->local_ || c->ready_ || now() - c->openedAt_ <= manager_.handshakeTimeout) continue;
    const std::string missed = c->authenticated_ ? "ask for the world" : "say hello";
    Drop(id, "it did not " + missed + " within " + std::to_string(static_cast<int>(manager_.handshakeTimeout)) + " s",
         DisconnectReason::Handshake);
  }

  if (!localCommands_.empty()) {
    std::vector<std::vector<std::uint8_t>> commands;
    commands.swap(localCommands_);
    for (auto& m : commands)
      if (connection(kLocalConnection)) HandlePacket(kLocalConnection, m.data(), m.size());
  }
  if (!localCalls_.empty()) {
    std::vector<std::vector<std::uint8_t>> calls;
    calls.swap(localCalls_);
    for (auto& body : calls) {
      if (!manager_.isHost()) break;
      NetReader r(body);
      handler_.DispatchLocalCall(r);
    }
  }
  CloseMarked();
}

void NetServer::HandleReady(NetworkConnection& c) {
  if (c.ready_) {
    Log::Warning(Describe(c) + " asked for the world twice; ignored");
    return;
  }
  c.ready_ = true;
  if (!c.local_) {
    for (auto& [id, identity] : objects_) {
      if (std::find(pendingSpawns_.begin(), pendingSpawns_.end(), id) != pendingSpawns_.end()) continue;
      scratch_.Clear();
      WriteStates(*identity, scratch_);
      WriteSpawn(c, *identity, scratch_);
    }
  }
  manager_.OnServerAddPlayer(c);
}

bool NetServer::HandlePacket(ConnectionId id, const std::uint8_t* data, std::size_t size) {
  return handler_.HandlePacket(id, data, size);
}

// ---------------------------------------------------------------- connections

void NetServer::AddLocalConnection() {
  if (connection(kLocalConnection)) return;
  auto c = std::make_unique<NetworkConnection>();
  c->id_ = kLocalConnection;
  c->local_ = true;
  c->authenticated_ = true;
  c->address_ = "local";
  c->openedAt_ = now();
  NetworkConnection& ref = *c;
  connections_[kLocalConnection] = std::move(c);
  for (auto& [id, identity] : objects_) SetHostFlags(*identity);
  manager_.OnServerConnect(ref);
  HandleReady(ref);
}

void NetServer::RemoveLocalConnection() {
  if (connection(kLocalConnection)) closing_.push_back({kLocalConnection, true});
  CloseMarked();
  localCalls_.clear();
  localCommands_.clear();
}

void NetServer::Drop(ConnectionId id, const std::string& reason, DisconnectReason code) {
  NetworkConnection* c = connection(id);
  if (!c) return;
  if (IsClosing(id)) return;
  Log::Warning("dropping " + Describe(*c) + ": " + reason);
  closing_.push_back({id, false, code});
}

void NetServer::CloseMarked() {
  while (!closing_.empty()) {
    const Closing x = closing_.front();
    closing_.erase(closing_.begin());
    NetworkConnection* c = connection(x.id);
    if (!c) continue;
    if (c->authenticated_) manager_.OnServerDisconnect(*c);
    c = connection(x.id);  // the callback may not remove it, but be sure
    if (!c) continue;
    if (!c->local_ && !x.transportGone && transport_) {
      c->reliable_.Flush(*transport_, c->peer_, Channel::Reliable);
      transport_->Disconnect(c->peer_, x.reason);
      peers_.erase(c->peer_);
    }
    if (c->local_)
      for (auto& [id, identity] : objects_) {
        identity->isClient_ = false;
        identity->isLocalPlayer_ = false;
        identity->hasAuthority_ = false;
      }
    connections_.erase(x.id);
  }
}

// ---------------------------------------------------------------- objects

void NetServer::SetHostFlags(NetworkIdentity& identity) {
  NetworkConnection* local = connection(kLocalConnection);
  identity.isClient_ = local != nullptr;
  identity.hasAuthority_ = local && identity.owner_ == kLocalConnection;
  identity.isLocalPlayer_ = local && local->player() == &identity.gameObject();
}

bool NetServer::Spawn(NetworkIdentity& identity, ConnectionId owner) {
  if (identity.spawned()) {
    if (identity.isServer_ && Find(identity.netId_) == &identity) return true;
    Log::Error("cannot spawn '" + identity.gameObject().name() + "': it is another machine's copy");
    return false;
  }
  std::string name;
  if (!manager_.FindFactory(identity.templateId_, &name)) {
    Log::Error("cannot spawn '" + identity.gameObject().name() +
               "': it was not made from a registered template (use NetworkManager::Instantiate)");
    return false;
  }
  identity.Bind(manager_);
  identity.netId_ = nextNetId_++;
  identity.isServer_ = true;
  identity.owner_ = owner;
  SetHostFlags(identity);
  objects_[identity.netId_] = &identity;
  pendingSpawns_.push_back(identity.netId_);
  for (NetworkBehaviour* b : identity.behaviours()) b->OnStartServer();
  return true;
}

bool NetServer::AddPlayer(ConnectionId id, GameObject& player) {
  NetworkConnection* c = connection(id);
  auto* identity = player.GetComponent<NetworkIdentity>();
  if (!c || !identity) {
    Log::Error("cannot bind a player to " + std::string(c ? "an object without a network identity" : "an unknown connection"));
    return false;
  }
  c->player_ = &player;
  if (!identity->spawned()) return Spawn(*identity, id);
  if (Find(identity->netId_) != identity) return false;
  const ConnectionId previous = identity->owner_;
  identity->owner_ = id;
  SetHostFlags(*identity);
  const bool pending = std::find(pendingSpawns_.begin(), pendingSpawns_.end(), identity->netId_) != pendingSpawns_.end();
  if (!pending) {
    SendPendingSpawns();
    for (ConnectionId target : {previous, id}) {
      NetworkConnection* t = connection(target);
      if (!t || t->local_ || !t->ready_) continue;
      NetWriter& w = t->reliable_.Begin(MsgType::Owner);
      w.WriteU32(identity->netId_);
      w.WriteU8(FlagsFor(*t, *identity));
      t->reliable_.End();
    }
    if (c->local_)
      for (NetworkBehaviour* b : identity->behaviours()) b->OnStartLocalPlayer();
  }
  return true;
}

void NetServer::DestroyOwnedBy(ConnectionId id) {
  for (auto& [netId, identity] : objects_)
    if (identity->owner_ == id) manager_.world().Destroy(identity->gameObject());
}

void NetServer::Unspawned(NetworkIdentity& identity) {
  const NetId id = identity.netId_;
  if (Find(id) != &identity) return;
  objects_.erase(id);
  auto pending = std::find(pendingSpawns_.begin(), pendingSpawns_.end(), id);
  if (pending != pendingSpawns_.end()) {
    pendingSpawns_.erase(pending);
    return;  // no client has heard of it
  }
  for (auto& [cid, c] : connections_) {
    if (c->local_ || !c->ready_) continue;
    c->reliable_.Begin(MsgType::Destroy).WriteU32(id);
    c->reliable_.End();
  }
  if (identity.isClient_)
    for (NetworkBehaviour* b : identity.behaviours()) b->OnStopClient();
}

std::uint8_t NetServer::FlagsFor(const NetworkConnection& c, const NetworkIdentity& identity) const {
  std::uint8_t flags = 0;
  if (identity.owner_ == c.id_) flags |= kFlagOwned;
  if (c.player() == &identity.gameObject()) flags |= kFlagLocalPlayer;
  return flags;
}

void NetServer::WriteStates(NetworkIdentity& identity, NetWriter& out) {
  const auto& behaviours = identity.behaviours();
  out.WriteU8(static_cast<std::uint8_t>(behaviours.size()));
  for (NetworkBehaviour* b : behaviours) {
    const std::size_t at = out.BeginLength();
    b->WriteFullState(out);
    // The spawn message is then too long as well and is not sent.
    if (!out.EndLength(at)) Log::Error("state of '" + identity.gameObject().name() + "' is too large");
  }
}

void NetServer::WriteSpawn(NetworkConnection& c, NetworkIdentity& identity, const NetWriter& states) {
  const Transform& t = identity.transform();
  const Vec3 p = t.position();
  const Quat q = t.rotation();
  NetWriter& w = c.reliable_.Begin(MsgType::Spawn);
  w.WriteU32(identity.netId_);
  w.WriteU32(identity.templateId_);
  w.WriteU8(FlagsFor(c, identity));
  w.WriteF32(p.x);
  w.WriteF32(p.y);
  w.WriteF32(p.z);
  w.WriteF32(q.w);
  w.WriteF32(q.x);
  w.WriteF32(q.y);
  w.WriteF32(q.z);
  w.WriteBytes(states.data(), states.size());
  c.reliable_.End();
  if (c.reliable_.size() > kReliableFlushBytes && transport_) c.reliable_.Flush(*transport_, c.peer_, Channel::Reliable);
}

void NetServer::SendSpawnNow(NetworkIdentity& identity) {
  auto pending = std::find(pendingSpawns_.begin(), pendingSpawns_.end(), identity.netId_);
  if (pending == pendingSpawns_.end()) return;
  pendingSpawns_.erase(pending);
  scratch_.Clear();
  WriteStates(identity, scratch_);
  for (auto& [id, c] : connections_)
    if (!c->local_ && c->ready_) WriteSpawn(*c, identity, scratch_);
  for (NetworkBehaviour* b : identity.behaviours()) {
    b->ClearDirty();
    b->lastSync_ = now();
  }
  if (identity.isClient_) {
    for (NetworkBehaviour* b : identity.behaviours()) b->OnStartClient();
    if (identity.isLocalPlayer_)
      for (NetworkBehaviour* b : identity.behaviours()) b->OnStartLocalPlayer();
  }
}

void NetServer::BroadcastCall(NetworkIdentity& identity, int behaviour, std::uint32_t callId, const NetWriter& args) {
  // Every object spawned so far must exist on the clients before the call
  // arrives: the target, and any object an argument names.
  SendPendingSpawns();
  // The target's changed fields go first, so a call sees the fields as the
  // server had them when it made the call (a respawn reads the new gun).
  for (NetworkBehaviour* b : identity.behaviours())
    if (b->dirtyMask() != 0) SendDelta(identity.netId_, *b, now());
  const CallHeader header{identity.netId_, static_cast<std::uint8_t>(behaviour), callId};
  for (auto& [id, c] : connections_) {
    if (!c->ready_) continue;
    if (c->local_) {
      NetWriter body;
      header.Write(body, args);
      localCalls_.push_back(body.bytes());
      continue;
    }
    header.Write(c->reliable_.Begin(MsgType::Call), args);
    c->reliable_.End();
  }
}

void NetServer::QueueLocalCommand(NetworkIdentity& identity, int behaviour, std::uint32_t callId,
                                  const NetWriter& args) {
  PacketWriter p;
  CallHeader{identity.netId_, static_cast<std::uint8_t>(behaviour), callId}.Write(p.Begin(MsgType::Call), args);
  if (p.End()) localCommands_.push_back(p.buffer().bytes());
}

// ---------------------------------------------------------------- sending

void NetServer::SendPendingSpawns() {
  while (!pendingSpawns_.empty()) {
    NetworkIdentity* identity = Find(pendingSpawns_.front());
    if (identity) {
      SendSpawnNow(*identity);
    } else {
      pendingSpawns_.erase(pendingSpawns_.begin());
    }
  }
}

void NetServer::Send() {
  CloseMarked();
  SendPendingSpawns();
  SendDeltas();
  SendTransforms();
  SendPings();
  if (!transport_) return;
  for (auto& [id, c] : connections_)
    if (!c->local_) c->reliable_.Flush(*transport_, c->peer_, Channel::Reliable);
  transport_->Flush();
}

void NetServer::SendDeltas() {
  const double t = now();
  for (auto& [id, identity] : objects_) {
    for (NetworkBehaviour* b : identity->behaviours()) {
      if (b->dirtyMask() == 0 || t - b->lastSync_ + 1e-9 < b->syncInterval) continue;
      SendDelta(id, *b, t);
    }
  }
}

void NetServer::SendDelta(NetId id, NetworkBehaviour& b, double t) {
  scratch_.Clear();
  b.WriteDelta(scratch_);
  b.ClearDirty();
  b.lastSync_ = t;
  for (auto& [cid, c] : connections_) {
    if (c->local_ || !c->ready_) continue;
    NetWriter& w = c->reliable_.Begin(MsgType::State);
    w.WriteU32(id);
    w.WriteU8(static_cast<std::uint8_t>(b.behaviourIndex()));
    const std::size_t at = w.BeginLength();
    w.WriteBytes(scratch_.data(), scratch_.size());
    w.EndLength(at);  // a delta too long for its length is too long for its message
    c->reliable_.End();
  }
}

void NetServer::SendTransforms() {
  const double t = now();
  if (manager_.transformSendRate <= 0 || t + 1e-9 < nextTransformSend_) return;
  const double interval = 1.0 / manager_.transformSendRate;
  nextTransformSend_ = std::max(nextTransformSend_ + interval, t + interval * 0.5);

  struct Due {
    TransformSample sample;
    ConnectionId skip;  // the owner of a client-driven object gets no echo
  };
  std::vector<Due> due;
  for (auto& [id, identity] : objects_) {
    NetworkTransform* nt = identity->networkTransform();
    if (!nt || !nt->DueForSend(t)) continue;
    TransformSample s = nt->Capture();
    s.id = id;
    due.push_back({s, nt->clientAuthority ? identity->owner_ : kNoConnection});
  }
  if (due.empty()) return;

  PacketWriter packet;
  for (auto& [cid, c] : connections_) {
    if (c->local_ || !c->ready_) continue;
    std::size_t i = 0;
    while (i < due.size()) {
      std::vector<const TransformSample*> batch;
      for (; i < due.size() && batch.size() < kMaxTransformsPerPacket; ++i)
        if (due[i].skip != c->id_) batch.push_back(&due[i].sample);
      if (batch.empty()) break;
      NetWriter& w = packet.Begin(MsgType::Transforms);
      w.WriteF64(t);
      w.WriteVarU32(static_cast<std::uint32_t>(batch.size()));
      for (const TransformSample* s : batch) TransformCodec::Write(w, *s);
      packet.End();
      SendUnreliable(*c, packet);
    }
  }
}

void NetServer::SendPings() {
  const double t = now();
  for (auto& [id, c] : connections_) {
    if (c->local_ || !c->authenticated_ || t < c->nextPing_) continue;
    c->nextPing_ = t + (c->rtt_.samples() < 3 ? kFirstPingInterval : kPingInterval);
    PacketWriter p;
    p.Begin(MsgType::Ping).WriteF64(t);
    p.End();
    SendUnreliable(*c, p);
  }
}

void NetServer::SendUnreliable(NetworkConnection& c, PacketWriter& packet) {
  if (transport_ && !c.local_) {
    packet.Flush(*transport_, c.peer_, Channel::Unreliable);
  } else {
    packet.Clear();
  }
}

void NetServer::Shutdown() {
  for (auto& [id, c] : connections_) {
    if (c->local_ || !transport_) continue;
    c->reliable_.Flush(*transport_, c->peer_, Channel::Reliable);
    transport_->Disconnect(c->peer_, DisconnectReason::ServerStopped);
  }
  if (transport_) transport_->Flush();
  connections_.clear();
  peers_.clear();
  closing_.clear();
  std::map<NetId, NetworkIdentity*> objects;
  objects.swap(objects_);
  pendingSpawns_.clear();
  for (auto& [id, identity] : objects) {
    identity->netId_ = kNoNetId;
    identity->isServer_ = identity->isClient_ = identity->isLocalPlayer_ = identity->hasAuthority_ = false;
    manager_.world().Destroy(identity->gameObject());
  }
}

}  // namespace engine::net
