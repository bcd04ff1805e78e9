#include "engine/net/NetServer.h"

#include <algorithm>
#include <cmath>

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
constexpr std::size_t kStateBatchBytes = 8 * 1024;
// A Transforms message stays inside one datagram with room for the rest.
constexpr int kSnapshotBits = 900 * 8;
// What a tick costs beyond its messages: IPv4, UDP and ENet headers, two commands.
constexpr std::size_t kTickOverheadBytes = 28 + 4 + 2 * 8;
// Interest: closer than this, or inside the view cone, an object goes every
// tick; beyond it, out of view, its rate falls with distance, to at least
// once a second.
constexpr float kNearMetres = 50;
constexpr float kViewCosine = 0.64f;  // a 50 degree half angle
constexpr double kMaxInterval = 1.0;
// A client's per-object records were last read a tick ago and are out of
// cache by now: the send loops fetch this many objects ahead.
constexpr std::size_t kPrefetchAhead = 6;

// How fast an object's priority grows for a viewer at `eye` looking along
// `forward`: 1 is every tick.
// Squared distances and a dot product decide; a square root is taken only
// for a far object out of view.
float Weight(bool hasView, const Vec3& eye, const Vec3& forward, const Vec3& position, float minimum) {
  if (!hasView) return 1;
  const Vec3 to = position - eye;
  const float d2 = glm::dot(to, to);
  if (!(d2 > kNearMetres * kNearMetres)) return 1;
  const float along = glm::dot(to, forward);
  if (along > 0 && along * along >= kViewCosine * kViewCosine * d2) return 1;
  const float side = along > 0 ? 2.0f : 1.0f;  // beside the view rather than behind
  return std::clamp(side * kNearMetres / std::sqrt(d2), minimum, 1.0f);
}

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

namespace {

using ConnectionList = std::vector<std::unique_ptr<NetworkConnection>>;

ConnectionList::const_iterator LowerBound(const ConnectionList& list, ConnectionId id) {
  return std::lower_bound(list.begin(), list.end(), id,
                          [](const std::unique_ptr<NetworkConnection>& c, ConnectionId x) { return c->id() < x; });
}

}  // namespace

NetworkConnection* NetServer::connection(ConnectionId id) const {
  auto it = LowerBound(connections_, id);
  return it != connections_.end() && (*it)->id() == id ? it->get() : nullptr;
}

void NetServer::AddConnection(std::unique_ptr<NetworkConnection> c) {
  const auto at = connections_.begin() + (LowerBound(connections_, c->id_) - connections_.cbegin());
  connections_.insert(at, std::move(c));
}

const ConnectionId* NetServer::FindPeer(PeerId peer) const {
  auto it = std::lower_bound(peers_.begin(), peers_.end(), peer,
                             [](const std::pair<PeerId, ConnectionId>& p, PeerId x) { return p.first < x; });
  return it != peers_.end() && it->first == peer ? &it->second : nullptr;
}

void NetServer::ErasePeer(PeerId peer) {
  auto it = std::lower_bound(peers_.begin(), peers_.end(), peer,
                             [](const std::pair<PeerId, ConnectionId>& p, PeerId x) { return p.first < x; });
  if (it != peers_.end() && it->first == peer) peers_.erase(it);
}

void NetServer::RemoveConnection(ConnectionId id) {
  std::erase(handshaking_, id);
  auto it = LowerBound(connections_, id);
  if (it != connections_.end() && (*it)->id() == id) connections_.erase(it);
}

std::vector<NetworkConnection*> NetServer::connections() const {
  std::vector<NetworkConnection*> out;
  for (auto& c : connections_) out.push_back(c.get());
  return out;
}

NetworkIdentity* NetServer::Find(NetId id) const {
  auto it = std::lower_bound(objects_.begin(), objects_.end(), id,
                             [](const std::pair<NetId, NetworkIdentity*>& o, NetId x) { return o.first < x; });
  return it != objects_.end() && it->first == id ? it->second : nullptr;
}

std::vector<NetworkIdentity*> NetServer::objects() const {
  std::vector<NetworkIdentity*> out;
  for (auto& [id, o] : objects_) out.push_back(o);
  return out;
}

// ---------------------------------------------------------------- receiving

void NetServer::Receive() {
  ++receiveFrame_;
  TransportEvent& ev = event_;
  while (transport_ && transport_->Poll(ev)) {
    if (ev.type == TransportEvent::Type::Connected) {
      auto c = std::make_unique<NetworkConnection>();
      c->id_ = nextConnection_++;
      c->peer_ = ev.peer;
      c->address_ = transport_->PeerAddress(ev.peer);
      c->openedAt_ = now();
      c->nextPing_ = now();
      ErasePeer(ev.peer);
      peers_.insert(std::upper_bound(peers_.begin(), peers_.end(), std::make_pair(ev.peer, c->id_)),
                    {ev.peer, c->id_});
      handshaking_.push_back(c->id_);
      AddConnection(std::move(c));
      continue;
    }
    const ConnectionId* p = FindPeer(ev.peer);
    if (!p) continue;
    const ConnectionId id = *p;
    if (ev.type == TransportEvent::Type::Disconnected) {
      ErasePeer(ev.peer);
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
  for (const ConnectionId id : handshaking_) {
    const NetworkConnection* c = connection(id);
    if (!c || c->local_ || c->ready_ || now() - c->openedAt_ <= manager_.handshakeTimeout) continue;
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
  std::erase(handshaking_, c.id_);
  if (!c.local_) {
    deflater_.Restart();  // it cannot follow the compressed calls sent so far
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
  AddConnection(std::move(c));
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
      ErasePeer(c->peer_);
    }
    if (c->local_)
      for (auto& [id, identity] : objects_) {
        identity->isClient_ = false;
        identity->isLocalPlayer_ = false;
        identity->hasAuthority_ = false;
      }
    RemoveConnection(x.id);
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
  identity.SetServer(true);
  identity.owner_ = owner;
  SetHostFlags(identity);
  objects_.emplace_back(identity.netId_, &identity);  // the newest id is the largest
  TakeObjectSlot(identity);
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
  std::erase_if(objects_, [id](const std::pair<NetId, NetworkIdentity*>& o) { return o.first == id; });
  ReleaseObjectSlot(identity);
  auto pending = std::find(pendingSpawns_.begin(), pendingSpawns_.end(), id);
  if (pending != pendingSpawns_.end()) {
    pendingSpawns_.erase(pending);
    return;  // no client has heard of it
  }
  for (auto& c : connections_) {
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
  for (auto& c : connections_)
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
  // Long arguments (whole texts) travel deflated, compressed once for everyone.
  bool packed = false, restarted = false;
  if (args.size() >= CallDeflater::kMinBytes && args.size() + 64 <= kMaxMessageBytes) {
    bool remote = false;
    for (auto& c : connections_) remote = remote || (c->ready_ && !c->local_);
    packed = remote && deflater_.Compress(args.data(), args.size(), &restarted);
  }
  // The message body is the same for every client: written once, copied to each.
  NetWriter& body = callBody_;
  body.Clear();
  if (packed) {
    header.WriteHead(body);
    body.WriteU8(restarted ? 1 : 0);
    body.WriteVarU32(static_cast<std::uint32_t>(args.size()));
    body.WriteBytes(deflater_.output().data(), deflater_.output().size());
  } else {
    header.Write(body, args);
  }
  const MsgType type = packed ? MsgType::PackedCall : MsgType::Call;
  for (auto& c : connections_) {
    if (!c->ready_) continue;
    if (c->local_) {
      NetWriter local;
      header.Write(local, args);
      localCalls_.push_back(local.bytes());
      continue;
    }
    c->reliable_.Begin(type).WriteBytes(body.data(), body.size());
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
  if (!transport_) return;
  // Everything waits for the send tick, so each client gets one datagram a
  // tick: ENet bundles what is queued for a peer when the host flushes.
  const double t = now();
  if (manager_.transformSendRate > 0) {
    if (t + 1e-9 < nextTransformSend_) return;
    const double interval = 1.0 / manager_.transformSendRate;
    nextTransformSend_ = std::max(nextTransformSend_ + interval, t + interval * 0.5);
    CaptureTransforms();
  } else {
    moving_.clear();
  }
  for (auto& c : connections_)
    if (!c->local_) SendTick(*c, t);
  transport_->Flush();
}

void NetServer::TakeObjectSlot(NetworkIdentity& identity) {
  if (freeObjectSlots_.empty()) {
    identity.slot_ = static_cast<int>(objectSlots_.size());
    objectSlots_.push_back(&identity);
    return;
  }
  // The lowest free one, so the slots stay packed at the front.
  auto lowest = std::min_element(freeObjectSlots_.begin(), freeObjectSlots_.end());
  identity.slot_ = *lowest;
  *lowest = freeObjectSlots_.back();
  freeObjectSlots_.pop_back();
  objectSlots_[static_cast<std::size_t>(identity.slot_)] = &identity;
}

void NetServer::ReleaseObjectSlot(NetworkIdentity& identity) {
  if (identity.slot_ < 0) return;
  objectSlots_[static_cast<std::size_t>(identity.slot_)] = nullptr;
  freeObjectSlots_.push_back(identity.slot_);
  identity.slot_ = -1;
}

void NetServer::SendTick(NetworkConnection& c, double t) {
  if (c.authenticated_ && t >= c.nextPing_) {
    c.nextPing_ = t + (c.rtt_.samples() < 3 ? kFirstPingInterval : kPingInterval);
    unreliable_.Begin(MsgType::Ping).WriteF64(t);
    unreliable_.End();
  }
  if (c.pongDue_) {
    c.pongDue_ = false;
    NetWriter& w = unreliable_.Begin(MsgType::Pong);
    w.WriteF64(c.pongEcho_ + (t - c.pongHeldSince_));
    w.WriteF64(t);
    unreliable_.End();
  }
  const std::size_t reliableBytes = c.reliable_.size();
  c.reliable_.Flush(*transport_, c.peer_, Channel::Reliable);
  if (c.ready_ && !moving_.empty()) SendTransforms(c, t, reliableBytes);
  SendUnreliable(c);
}

void NetServer::CaptureTransforms() {
  moving_.clear();
  ++tick_;
  tickTimes_[tick_ % kTickTimes] = now();
  for (auto& [id, identity] : objects_) {
    NetworkTransform* nt = identity->networkTransform();
    if (!nt || identity->slot_ < 0) continue;
    const TransformSample s = nt->Capture();
    const auto slot = static_cast<std::uint32_t>(identity->slot_);
    const TransformKey key = TransformCodec::Quantize(s);
    if (poses_.size() <= slot) poses_.resize(slot + 1);
    Pose& pose = poses_[slot];
    if (pose.id != id || pose.yawPitch != s.yawPitch || !(pose.key == key)) {
      if (++poseVersion_ == 0) ++poseVersion_;  // 0 is no version
      pose = {id, key, s.yawPitch, poseVersion_};
    }
    if (slot >= historySlots_) GrowHistory(slot + 1);
    history_[(tick_ % kPoseHistory) * historySlots_ + slot] = {tick_, id, key, s.yawPitch};
    // Every client's send loop reads the poses of the latest sends, which
    // went out a tick or two ago and are out of cache by now.
    for (std::uint32_t back = 1; back <= 2; ++back)
      __builtin_prefetch(&history_[((tick_ - back) % kPoseHistory) * historySlots_ + slot]);
    Moving& m = moving_.emplace_back();
    m.id = id;
    m.slot = slot;
    m.key = key;
    m.yawPitch = s.yawPitch;
    m.version = pose.version;
    m.position = s.position;
    m.skip = nt->clientAuthority ? identity->owner_ : kNoConnection;
  }
}

void NetServer::GrowHistory(std::size_t slots) {
  const std::size_t wider = std::max({slots, historySlots_ * 2, std::size_t{64}});
  std::vector<PastPose> grown(wider * kPoseHistory);
  for (std::size_t t = 0; t < kPoseHistory; ++t)
    std::copy_n(history_.begin() + static_cast<std::ptrdiff_t>(t * historySlots_), historySlots_,
                grown.begin() + static_cast<std::ptrdiff_t>(t * wider));
  history_.swap(grown);
  historySlots_ = wider;
}

void NetServer::SendTransforms(NetworkConnection& c, double t, std::size_t reliableBytes) {
  const double interval = manager_.transformSendRate > 0 ? 1.0 / manager_.transformSendRate : 0.0;
  const float minimumWeight = static_cast<float>(interval / kMaxInterval);
  // The client's view: its player's position and where it looks.
  bool hasView = false;
  Vec3 eye{0}, forward{0, 0, 1};
  if (GameObject* player = c.player()) {
    hasView = true;
    eye = player->transform().position();
    forward = player->transform().forward();
    // The player's network transform is found once, not by a search of its
    // components every tick.
    if (c.viewOf_ != player || c.viewTransform_.expired()) {
      c.viewOf_ = player;
      c.viewTransform_ = player->GetComponent<NetworkTransform>();
    }
    if (NetworkTransform* nt = c.viewTransform_.get())
      if (Transform* mount = nt->pitchTarget()) forward = mount->forward();
  }
  // A resend of what the client may still be receiving waits this long.
  const double resendAfter = std::max(0.1, c.rtt_.rtt() * 1.5 + interval);
  if (c.views_.size() < objectSlots_.size()) {
    c.views_.resize(objectSlots_.size());
  }
  NetworkConnection::TransformView* views = c.views_.data();
  const std::uint32_t next = c.snapshotSeq_ + 1;  // the snapshot the entries will go in

  chosen_.clear();
  int totalBits = 0;
  bool allForced = true;
  for (std::size_t i = 0; i < std::min(kPrefetchAhead, moving_.size()); ++i)
    __builtin_prefetch(&views[moving_[i].slot], 1);
  for (std::size_t i = 0; i < moving_.size(); ++i) {
    if (i + kPrefetchAhead < moving_.size()) __builtin_prefetch(&views[moving_[i + kPrefetchAhead].slot], 1);
    Moving& m = moving_[i];
    if (m.skip == c.id_) continue;
    NetworkConnection::TransformView& v = views[m.slot];
    // Found acknowledged at this pose before: nothing to do.
    if (v.id == m.id && v.settled == m.version) continue;
    if (v.id != m.id) {  // the slot's previous object is gone
      v = {};
      v.id = m.id;
    }
    TakeAcknowledged(c, v);
    // Acknowledged at this pose, with no later send that the client may yet
    // take in: only then is nothing left to do until the object moves.
    bool acked = false;
    const std::uint32_t baseTick = c.TickOf(v.baseSeq);
    if (baseTick != 0 && static_cast<std::uint8_t>(v.sends - v.baseSend) == 1) {
      const PastPose* base = Past(m.slot, m.id, baseTick);
      acked = base && base->yawPitch == m.yawPitch && base->key == m.key;
    }
    v.settled = acked ? m.version : 0;
    const std::uint32_t sentTick = c.TickOf(v.sentSeq);
    const double lastSent = TickTime(sentTick);
    bool inFlight = false;
    if (!acked && t - lastSent < resendAfter) {
      const PastPose* sent = Past(m.slot, m.id, sentTick);
      inFlight = sent && sent->key == m.key;
    }
    if (acked || inFlight) {
      v.priority = 0;
      continue;
    }
    v.priority += Weight(hasView, eye, forward, m.position, minimumWeight);
    const bool forced = t - lastSent + interval * 0.5 >= kMaxInterval;
    if (!forced && v.priority < 1) continue;
    const PastPose* base = v.HasBaseline(next) ? Past(m.slot, m.id, baseTick) : nullptr;
    const bool delta = base && base->yawPitch == m.yawPitch;
    // Clients that hold the same baseline at the same age get the same
    // body: it is packed once and copied.
    const std::uint32_t packedFor = delta ? baseTick : 0;
    const std::uint32_t age = delta ? next - v.baseSeq : 0;
    if (m.packedFor != packedFor || m.packedAge != age) {
      TransformCodec::PackEntry(m.yawPitch, m.key, delta ? &base->key : nullptr, age, m.packed);
      m.packedFor = packedFor;
      m.packedAge = age;
    }
    Chosen& chosen = chosen_.emplace_back();
    chosen.body = m.packed;
    const int bits = 1 + chosen.body.count + 4;  // + the smallest id gap and a typical one
    chosen.index = i;
    chosen.priority = v.priority;
    chosen.forced = forced;
    chosen.bits = bits;
    totalBits += bits;
    allForced = allForced && forced;
  }
  if (chosen_.empty()) return;

  // Reliable data went first; transforms share what is left of the tick's
  // budget, most urgent first. Forced ones go whatever the budget.
  const double perTick = interval > 0 ? manager_.clientBytesPerSecond * interval : 1e12;
  const double room = perTick - static_cast<double>(reliableBytes + unreliable_.size() + kTickOverheadBytes) - 16;
  if (!allForced && totalBits / 8.0 > room) {
    std::sort(chosen_.begin(), chosen_.end(), [](const Chosen& a, const Chosen& b) {
      if (a.forced != b.forced) return a.forced;
      if (a.priority != b.priority) return a.priority > b.priority;
      return a.index < b.index;
    });
    double used = 0;
    std::size_t keep = 0;
    for (; keep < chosen_.size(); ++keep) {
      const double bytes = chosen_[keep].bits / 8.0;
      if (!chosen_[keep].forced && used + bytes > room) break;
      used += bytes;
    }
    chosen_.resize(keep);
    if (chosen_.empty()) return;
    // Ids go up within a snapshot.
    std::sort(chosen_.begin(), chosen_.end(), [](const Chosen& a, const Chosen& b) { return a.index < b.index; });
  }
  std::size_t first = 0;
  int bits = 0;
  for (std::size_t i = 0; i < chosen_.size(); ++i) {
    if (i > first && bits + chosen_[i].bits > kSnapshotBits) {
      WriteSnapshot(c, t, first, i, next);
      first = i;
      bits = 0;
    }
    bits += chosen_[i].bits;
  }
  WriteSnapshot(c, t, first, chosen_.size(), next);
}

void NetServer::WriteSnapshot(NetworkConnection& c, double t, std::size_t first, std::size_t end,
                              std::uint32_t next) {
  const std::uint32_t seq = ++c.snapshotSeq_;
  c.snapshotTicks_[seq % NetworkConnection::kSnapshotRing] = tick_;
  c.ackedMask_ <<= 1;
  if (unreliable_.size() + 16 + static_cast<std::size_t>(kSnapshotBits / 8) > kUnreliablePacketBytes)
    SendUnreliable(c);
  NetWriter& w = unreliable_.Begin(MsgType::Transforms);
  w.WriteU16(static_cast<std::uint16_t>(seq));
  w.WriteF64(t);
  w.WriteVarU32(static_cast<std::uint32_t>(end - first));
  NetId previous = 0;
  const bool packedForThis = seq == next;
  for (std::size_t i = first; i < end; ++i) {
    const Moving& m = moving_[chosen_[i].index];
    NetworkConnection::TransformView& v = c.views_[m.slot];
    if (packedForThis) {
      TransformCodec::WritePacked(w, previous, m.id, chosen_[i].body);
    } else {
      // Packed for the tick's first snapshot; this one is later, so a
      // delta's age (and whether it may be one) changed.
      const PastPose* base = Past(m.slot, m.id, c.TickOf(v.baseSeq));
      const bool delta = base && base->yawPitch == m.yawPitch && v.HasBaseline(seq);
      TransformCodec::WriteEntry(w, previous, m.id, m.yawPitch, m.key, delta ? &base->key : nullptr,
                                 delta ? seq - v.baseSeq : 0);
    }
    previous = m.id;
    v.priority = 0;
    v.Sent(seq);
  }
  w.AlignToByte();
  unreliable_.End();
}

void NetServer::Acknowledged(NetworkConnection& c, std::uint16_t wire) {
  // The newest sent sequence whose low 16 bits are these.
  const std::uint32_t back = static_cast<std::uint16_t>(static_cast<std::uint16_t>(c.snapshotSeq_) - wire);
  if (back >= NetworkConnection::kSnapshotRing || back >= c.snapshotSeq_) return;
  const std::uint32_t seq = c.snapshotSeq_ - back;
  if (seq <= c.ackedSeq_) return;
  c.ackedSeq_ = seq;
  // The send loop reads the mask against each object's latest sends.
  c.ackedMask_ |= std::uint64_t{1} << back;
}

void NetServer::TakeAcknowledged(const NetworkConnection& c, NetworkConnection::TransformView& v) {
  // Newest first: the first acknowledged send newer than the baseline is the new one.
  for (int back = 1; back <= v.recent; ++back) {
    const std::uint32_t seq = v.RecentSeq(back);
    if (v.baseSeq != 0 && static_cast<std::int32_t>(seq - v.baseSeq) <= 0) return;
    if (!c.IsAcknowledged(seq)) continue;
    v.baseSeq = seq;
    v.baseSend = static_cast<std::uint8_t>(v.sends - back);
    return;
  }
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
  for (auto& c : connections_) {
    if (c->local_ || !c->ready_) continue;
    // Deltas that follow one another share a message.
    NetWriter& w = c->reliable_.Continue(MsgType::State, kStateBatchBytes);
    w.WriteVarU64(std::uint64_t{id} << kBehaviourBits | static_cast<std::uint64_t>(b.behaviourIndex()));
    w.WriteSized(scratch_);
    c->reliable_.End();  // a delta too long for its message is dropped there
  }
}

void NetServer::SendUnreliable(NetworkConnection& c) {
  if (transport_ && !c.local_) {
    unreliable_.Flush(*transport_, c.peer_, Channel::Unreliable);
  } else {
    unreliable_.Clear();
  }
}

void NetServer::Shutdown() {
  for (auto& c : connections_) {
    if (c->local_ || !transport_) continue;
    c->reliable_.Flush(*transport_, c->peer_, Channel::Reliable);
    transport_->Disconnect(c->peer_, DisconnectReason::ServerStopped);
  }
  if (transport_) transport_->Flush();
  connections_.clear();
  peers_.clear();
  handshaking_.clear();
  closing_.clear();
  std::vector<std::pair<NetId, NetworkIdentity*>> objects;
  objects.swap(objects_);
  pendingSpawns_.clear();
  objectSlots_.clear();
  freeObjectSlots_.clear();
  poses_.clear();
  history_.clear();
  historySlots_ = 0;
  for (auto& [id, identity] : objects) {
    identity->netId_ = kNoNetId;
    identity->slot_ = -1;
    identity->SetServer(false);
    identity->isClient_ = identity->isLocalPlayer_ = identity->hasAuthority_ = false;
    manager_.world().Destroy(identity->gameObject());
  }
}

}  // namespace engine::net
