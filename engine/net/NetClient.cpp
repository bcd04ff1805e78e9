/*
 * Runs the client end of a connection: it shakes hands with the server, mirrors the objects the
 * server spawns, and sends back commands, owned transforms and pings. Receive drains the transport
 * and passes each packet through HandlePacket and HandleMessage to a handler, then moves remote
 * objects to their interpolated pose. A handler returning false means malformed data and closes
 * the connection, while returning true after a warning merely ignores the message. State goes from
 * Connecting through Handshaking to Connected on Welcome, and Closed ends both receiving and
 * sending. Reliable messages gather in reliable_ until Send flushes them, so Send has to run after
 * calls are queued.
 */
#include "engine/net/NetClient.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/CallHeader.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/PacketReader.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/TransformCodec.h"

namespace engine::net {

namespace {
constexpr double kPingInterval = 0.5;
constexpr double kFirstPingInterval = 0.1;

// What the player is told when the server closes the connection.
std::string DisconnectMessage(DisconnectReason reason) {
  // There is no default case, so a compiler can warn when a new reason is missing here.
  switch (reason) {
    case DisconnectReason::TimedOut: return "The connection to the server was lost.";
    case DisconnectReason::Left: return "The server closed the connection.";
    case DisconnectReason::ServerStopped: return "The server stopped.";
    case DisconnectReason::Kicked: return "The server removed you from the match.";
    case DisconnectReason::Malformed: return "The server dropped the connection: it received a malformed message.";
    case DisconnectReason::Handshake: return "The server dropped the connection: joining took too long.";
    case DisconnectReason::Refused: return "The server refused the connection.";
  }
  // Reached when the value matches none of the enumerators above.
  return "The server closed the connection.";
}
}  // namespace

NetClient::NetClient(NetworkManager& manager, std::unique_ptr<Transport> transport)
    : manager_(manager), transport_(std::move(transport)) {
  // The connect timeout in Receive counts from here, so it covers both connecting and the
  // handshake.
  startedAt_ = now();
}

NetClient::~NetClient() = default;

double NetClient::now() const { return manager_.localTime(); }

// Until the first Pong gives a sample, the offset comes from the Welcome message alone, which
// ignores the time that message spent travelling.
double NetClient::networkTime() const {
  return now() + (rtt_.hasSample() ? rtt_.clockOffset() : welcomeOffset_);
}

NetworkIdentity* NetClient::Find(NetId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second;
}

// The result is ordered by net id, because objects_ is a std::map.
std::vector<NetworkIdentity*> NetClient::objects() const {
  std::vector<NetworkIdentity*> out;
  for (auto& [id, o] : objects_) out.push_back(o);
  return out;
}

// The first call wins: later ones change neither the state nor the error. The transport stays
// alive, since Receive may still be in its loop; Shutdown releases it.
void NetClient::Close(const std::string& error) {
  if (state_ == State::Closed) return;
  if (error_.empty()) error_ = error;
  state_ = State::Closed;
}

// ---------------------------------------------------------------- receiving

void NetClient::Receive() {
  // The event is a member so that its data buffer survives between packets and can be reused.
  TransportEvent& ev = event_;
  while (state_ != State::Closed && transport_ && transport_->Poll(ev)) {
    switch (ev.type) {
      case TransportEvent::Type::Connected: {
        server_ = ev.peer;
        state_ = State::Handshaking;
        NetWriter& w = reliable_.Begin(MsgType::Hello);
        w.WriteU32(kProtocolMagic);
        w.WriteU32(manager_.protocolFingerprint());
        reliable_.End();
        // Hello goes out at once instead of waiting for the next Send.
        reliable_.Flush(*transport_, server_, Channel::Reliable);
        transport_->Flush();
        break;
      }
      case TransportEvent::Type::Disconnected:
        // A disconnect before any Connected event means the attempt itself failed, so the message
        // names the address and disconnectReason_ is left alone.
        if (state_ == State::Connecting) {
          Close("Could not connect to " + manager_.networkAddress + ":" + std::to_string(manager_.networkPort) + ".");
        } else {
          disconnectReason_ = ev.reason;
          Close(DisconnectMessage(ev.reason));
        }
        break;
      case TransportEvent::Type::Data:
        // The size is checked first, so an oversized packet is never parsed.
        if (ev.data.size() > kMaxPacketBytes || !HandlePacket(ev.data.data(), ev.data.size())) {
          Log::Warning("the server sent a malformed message; disconnecting");
          Close("The server sent a malformed message.");
        }
        break;
    }
  }
  // Still waiting in Connecting or Handshaking: a server that accepts the connection but never
  // sends Welcome also ends here.
  if (state_ != State::Connected && state_ != State::Closed && now() - startedAt_ > manager_.connectTimeout)
    Close("Could not connect to " + manager_.networkAddress + ":" + std::to_string(manager_.networkPort) +
          " (no answer).");
  if (state_ == State::Connected) Interpolate();
}

// Handles the packet's messages in order and stops early once one of them closes the client.
// Messages before a malformed one have already taken effect.
bool NetClient::HandlePacket(const std::uint8_t* data, std::size_t size) {
  PacketReader packet(data, size);
  int messages = 0;
  MsgType type;
  NetReader body;
  while (state_ != State::Closed && packet.Next(type, body)) {
    // Counted before handling, so the message that exceeds the limit is not carried out.
    if (++messages > kMaxMessagesPerFrame * 4) return false;
    if (!HandleMessage(type, body)) return false;
  }
  return packet.ok();
}

bool NetClient::HandleMessage(MsgType type, NetReader& r) {
  if (type == MsgType::Refuse) {
    std::string reason = r.ReadText();
    if (!r.AtEnd()) return false;
    refused_ = true;
    Log::Warning("the server refused the connection: " + reason);
    // Set directly because Close keeps an error that is already there; the server's own text is to
    // replace it.
    error_ = reason;
    Close(reason);
    return true;
  }
  if (type == MsgType::Welcome) {
    const ConnectionId id = r.ReadU32();
    const double serverTime = r.ReadF64();
    // Welcome is valid once only, as a second one finds the state already Connected and counts as
    // malformed.
    if (!r.AtEnd() || state_ != State::Handshaking) return false;
    connectionId_ = id;
    welcomeOffset_ = serverTime - now();
    state_ = State::Connected;
    // Makes the first ping due at the next Send, so that a measured clock offset soon replaces
    // welcomeOffset_.
    nextPing_ = now();
    manager_.OnClientConnect();
    return true;
  }
  if (state_ != State::Connected) {
    // Unreliable traffic may overtake the welcome; anything else may not.
    return type == MsgType::Ping || type == MsgType::Pong || type == MsgType::Transforms;
  }
  switch (type) {
    case MsgType::Spawn:
      return HandleSpawn(r);
    case MsgType::Destroy:
      return HandleDestroy(r);
    case MsgType::Owner:
      return HandleOwner(r);
    case MsgType::State:
      return HandleState(r);
    case MsgType::Call:
      return HandleCall(r);
    case MsgType::PackedCall:
      return HandlePackedCall(r);
    case MsgType::Transforms:
      return HandleTransforms(r);
    // Echoes the server's timestamp untouched and adds our own clock, so the server can take the
    // round trip from its clock alone.
    case MsgType::Ping: {
      const double sent = r.ReadF64();
      if (!r.AtEnd()) return false;
      PacketWriter p;
      NetWriter& w = p.Begin(MsgType::Pong);
      w.WriteF64(sent);
      w.WriteF64(now());
      p.End();
      p.Flush(*transport_, server_, Channel::Unreliable);
      return true;
    }
    case MsgType::Pong: {
      const double echoed = r.ReadF64();
      const double serverTime = r.ReadF64();
      if (!r.AtEnd()) return false;
      // The echoed time is from our own clock, so the difference is a pure round trip: a ping sent
      // at 10.00 whose Pong is handled at 10.08 gives 0.08 s, however far apart the two clocks
      // are.
      rtt_.AddSample(now() - echoed, serverTime, now());
      return true;
    }
    // Message types that only a client sends, such as Hello or Ready, end up here and count as
    // malformed.
    default:
      return false;
  }
}

// Overwrites both properties, so a bit missing from flags takes that right away.
void NetClient::ApplyFlags(NetworkIdentity& identity, std::uint8_t flags) {
  identity.hasAuthority_ = (flags & kFlagOwned) != 0;
  identity.isLocalPlayer_ = (flags & kFlagLocalPlayer) != 0;
}

// Reads and checks the whole message before creating anything. A duplicate id or an unknown
// template is ignored with a warning; bad values or state that does not decode reject the message.
bool NetClient::HandleSpawn(NetReader& r) {
  const NetId id = r.ReadU32();
  const std::uint32_t templateId = r.ReadU32();
  const std::uint8_t flags = r.ReadU8();
  Vec3 p;
  p.x = r.ReadF32();
  p.y = r.ReadF32();
  p.z = r.ReadF32();
  Quat q;
  q.w = r.ReadF32();
  q.x = r.ReadF32();
  q.y = r.ReadF32();
  q.z = r.ReadF32();
  const std::uint8_t count = r.ReadU8();
  if (!r.ok() || id == kNoNetId || flags > (kFlagOwned | kFlagLocalPlayer) || count > kMaxBehavioursPerObject)
    return false;
  std::vector<NetReader> states;
  // Each state has its own frame, so the message can be split up before the template tells which
  // behaviours will read it.
  for (int i = 0; i < count; ++i) {
    states.push_back(r.ReadFramed());
  }
  if (!r.AtEnd()) return false;
  if (Find(id)) {
    Log::Warning("the server spawned object " + std::to_string(id) + " twice; ignored");
    return true;
  }
  std::string name;
  const NetworkManager::Factory* factory = manager_.FindFactory(templateId, &name);
  if (!factory) {
    Log::Warning("the server spawned object " + std::to_string(id) + " of unknown template " +
                 std::to_string(templateId) + "; ignored");
    return true;
  }
  // Written as a negated comparison so that NaN fails too; a near-zero quaternion could not be
  // normalized. The sum is non-finite as soon as one coordinate is.
  const float qlen = q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z;
  if (!(qlen > 1e-6f) || !std::isfinite(p.x + p.y + p.z)) return false;

  GameObject& object = (*factory)(manager_.world());
  auto* identity = object.GetComponent<NetworkIdentity>();
  if (!identity) identity = &object.AddComponent<NetworkIdentity>();
  identity->templateName_ = name;
  identity->templateId_ = templateId;
  identity->Bind(manager_);
  // States are matched to behaviours by position alone, so both sides must build the template with
  // the same behaviours in the same order.
  bool ok = identity->behaviours().size() == count;
  for (int i = 0; ok && i < count; ++i) ok = identity->behaviours()[i]->ReadFullState(states[i]);
  if (!ok) {
    Log::Warning("the state of spawned object " + std::to_string(id) + " (" + name + ") does not decode");
    // The object is not in objects_ yet, so there is no entry to remove.
    manager_.world().DestroyImmediate(object);
    return false;
  }
  object.transform().SetPositionAndRotation(p, glm::normalize(q));
  // Id, flags and the objects_ entry are in place before the callbacks, which can therefore look
  // the object up or send commands from it.
  identity->netId_ = id;
  identity->isClient_ = true;
  ApplyFlags(*identity, flags);
  objects_[id] = identity;
  for (NetworkBehaviour* b : identity->behaviours()) b->OnStartClient();
  // Starts only after OnStartClient has run on all of the object's behaviours.
  if (identity->isLocalPlayer_)
    for (NetworkBehaviour* b : identity->behaviours()) b->OnStartLocalPlayer();
  return true;
}

bool NetClient::HandleDestroy(NetReader& r) {
  const NetId id = r.ReadU32();
  if (!r.AtEnd()) return false;
  NetworkIdentity* identity = Find(id);
  if (!identity) {
    Log::Warning("the server destroyed unknown object " + std::to_string(id) + "; ignored");
    return true;
  }
  // The entry goes first, so Find no longer returns the object during the callbacks, while netId_
  // stays readable until they have run.
  objects_.erase(id);
  for (NetworkBehaviour* b : identity->behaviours()) b->OnStopClient();
  identity->netId_ = kNoNetId;
  manager_.world().Destroy(identity->gameObject());
  return true;
}

bool NetClient::HandleOwner(NetReader& r) {
  const NetId id = r.ReadU32();
  const std::uint8_t flags = r.ReadU8();
  if (!r.AtEnd() || flags > (kFlagOwned | kFlagLocalPlayer)) return false;
  NetworkIdentity* identity = Find(id);
  if (!identity) {
    Log::Warning("ownership of unknown object " + std::to_string(id) + "; ignored");
    return true;
  }
  const bool wasLocal = identity->isLocalPlayer_;
  ApplyFlags(*identity, flags);
  // Only the change to local player triggers the callback; a repeated Owner message does not start
  // it again.
  if (identity->isLocalPlayer_ && !wasLocal)
    for (NetworkBehaviour* b : identity->behaviours()) b->OnStartLocalPlayer();
  return true;
}

bool NetClient::HandleState(NetReader& r) {
  // The framing of every entry holds before any applies; each delta is then
  // decoded whole before it changes a field.
  NetReader check = r;
  while (check.ok() && !check.AtEnd()) {
    check.ReadVarU64();
    check.ReadSized();
  }
  if (!check.AtEnd()) return false;
  while (!r.AtEnd()) {
    const std::uint64_t key = r.ReadVarU64();
    NetReader delta = r.ReadSized();
    // The low kBehaviourBits bits are the behaviour's index and the rest is the net id. If there
    // were 4 such bits, key 0x52 would mean behaviour 2 of object 5.
    const std::uint64_t id = key >> kBehaviourBits;
    const std::size_t index = static_cast<std::size_t>(key & ((1u << kBehaviourBits) - 1));
    // Without the range check, the cast below would cut a larger id down to that of some other
    // object.
    if (!r.ok() || id > 0xFFFFFFFFull) return false;
    NetworkIdentity* identity = Find(static_cast<NetId>(id));
    if (!identity) {
      Log::Warning("fields of unknown object " + std::to_string(id) + "; ignored");
      // Skipping is possible because ReadSized has already taken this entry's bytes from r.
      continue;
    }
    if (index >= identity->behaviours().size() || !identity->behaviours()[index]->ReadDelta(delta)) return false;
  }
  return true;
}

bool NetClient::HandleCall(NetReader& r) {
  CallHeader h;
  if (!CallHeader::Read(r, h)) return false;
  return Invoke(h, r);
}

bool NetClient::HandlePackedCall(NetReader& r) {
  CallHeader h;
  if (!CallHeader::Read(r, h)) return false;
  const std::uint8_t restart = r.ReadU8();
  const std::uint32_t length = r.ReadVarU32();
  // The packed arguments have no size field of their own: they fill the rest of the message.
  const std::size_t size = r.remaining();
  const std::uint8_t* packed = r.ReadRaw(size);
  // Inflated whatever it names, so the stream stays in step with the server's.
  if (!r.ok() || restart > 1 || !packed || !inflater_.Inflate(packed, size, length, restart == 1)) return false;
  NetReader args(inflater_.output());
  return Invoke(h, args);
}

// Shared by plain and packed calls. An unknown object, an unknown call or a Command is logged and
// ignored; only arguments the call itself rejects make the message malformed.
bool NetClient::Invoke(const CallHeader& h, NetReader& r) {
  NetworkIdentity* identity = Find(h.object);
  if (!identity) {
    Log::Warning("call on unknown object " + std::to_string(h.object) + "; ignored");
    return true;
  }
  RemoteCallBase* call = h.Find(*identity);
  if (!call) {
    Log::Warning("unknown call " + std::to_string(h.call) + " on object " + std::to_string(h.object) + "; ignored");
    return true;
  }
  if (call->kind() == CallKind::Command) {
    Log::Error("Command " + call->name() + " called on client.");
    return true;
  }
  return call->Invoke(r);
}

// Works in two passes: entries are decoded into decoded_, and only when the whole message holds do
// the snapshot state and the transforms change.
bool NetClient::HandleTransforms(NetReader& r) {
  const std::uint16_t wire = r.ReadU16();
  const double stamp = r.ReadF64();
  const std::uint32_t count = r.ReadVarU32();
  // A count the packet cannot hold is a lie.
  if (!r.ok() || count > r.remaining() * 8 / TransformCodec::kMinEntryBits || !std::isfinite(stamp)) return false;
  // The full sequence, nearest to the newest one (the first starts high, so
  // going back never goes below zero).
  const auto ahead = static_cast<std::int16_t>(static_cast<std::uint16_t>(wire - newestSnapshot_));
  // Widens the 16-bit wire number across wraparound. A first wire value of 65535 gives 131071;
  // wire 2 is then 3 ahead, giving 131074, whose low 16 bits are 2 again.
  const std::uint32_t seq =
      hasSnapshot_ ? newestSnapshot_ + static_cast<std::uint32_t>(static_cast<std::int32_t>(ahead)) : (1u << 16) + wire;
  // A late snapshot is older than what is shown: drop it.
  if (hasSnapshot_ && static_cast<std::int32_t>(seq - newestSnapshot_) <= 0) return true;

  // Decode everything before anything moves.
  decoded_.clear();
  bool whole = true;  // every entry's object is known, so the snapshot may be acknowledged
  NetId previous = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    EntryHead head;
    if (!TransformCodec::ReadEntryHead(r, previous, head)) return false;
    previous = head.id;
    NetworkIdentity* identity = Find(head.id);
    NetworkTransform* nt = identity ? identity->networkTransform() : nullptr;
    const TransformKey* base = nullptr;
    if (nt && head.delta) {
      const NetworkTransform::Received* received = nt->FindReceived(seq - head.age);
      // The server names only baselines this client acknowledged and still holds.
      if (!received || received->yawPitch != head.yawPitch) return false;
      base = &received->key;
    }
    TransformKey key;
    // Runs for unknown objects too, with a null base, because the entry's bits must be consumed to
    // reach the next one.
    if (!TransformCodec::ReadEntryKey(r, head, base, key)) return false;
    if (!nt) {
      whole = false;  // unknown ids are normal around spawns
      continue;
    }
    decoded_.push_back({identity, nt, head.yawPitch, key});
  }
  // Entries are packed by bits, so the padding of the last byte is skipped before checking for the
  // end.
  r.AlignToByte();
  if (!r.AtEnd()) return false;

  hasSnapshot_ = true;
  newestSnapshot_ = seq;
  if (whole) ackDue_ = true;
  // The offset holds the clock difference plus the travel time, so the smallest one belongs to the
  // fastest packet. A smaller value is adopted at once, a larger one only by 2%: from 5.00, a
  // sample of 4.98 gives 4.98, while 5.05 gives 5.001.
  const double offset = now() - stamp;
  if (!hasSnapshotOffset_ || offset < snapshotOffset_) {
    snapshotOffset_ = offset;
    hasSnapshotOffset_ = true;
  } else {
    snapshotOffset_ += (offset - snapshotOffset_) * 0.02;  // follows slow drift, ignores jitter
  }
  for (const Decoded& d : decoded_) {
    NetworkTransform* nt = d.transform;
    // Stored for our own objects as well, since later deltas may name this key as their base. They
    // get no snapshot to interpolate, because this client moves them itself.
    nt->AddReceived(seq, d.yawPitch, d.key);
    if (nt->clientAuthority && d.identity->hasAuthority()) continue;
    nt->AddSnapshot(stamp, TransformCodec::FromKey(d.key, d.yawPitch));
    ++remoteTransformUpdates_;
  }
  return true;
}

void NetClient::Interpolate() {
  if (!hasSnapshotOffset_) return;
  // Turns local time into the server's stamp time and steps back by the delay, so there are
  // usually snapshots on both sides to blend. With now 20.00, offset 5.00 and delay 0.10, the pose
  // shown is that of 14.90.
  const double renderTime = now() - snapshotOffset_ - manager_.interpolationDelay;
  for (auto& [id, identity] : objects_) {
    NetworkTransform* nt = identity->networkTransform();
    if (!nt || (nt->clientAuthority && identity->hasAuthority_)) continue;
    nt->ApplyInterpolated(renderTime);
  }
}

// ---------------------------------------------------------------- sending

void NetClient::SendReady() {
  // Only queues the message; the next Send delivers it, in order with queued calls.
  if (state_ != State::Connected) return;
  reliable_.Begin(MsgType::Ready);
  reliable_.End();
}

void NetClient::SendCall(NetworkIdentity& identity, int behaviour, std::uint32_t callId, const NetWriter& args) {
  if (state_ != State::Connected) {
    Log::Warning("not connected to a server; command not sent");
    return;
  }
  CallHeader{identity.netId_, static_cast<std::uint8_t>(behaviour), callId}.Write(reliable_.Begin(MsgType::Call), args);
  reliable_.End();
}

void NetClient::Unspawned(NetworkIdentity& identity) {
  auto it = objects_.find(identity.netId_);
  // The pointer is compared too, so an identity with an outdated id cannot remove another object
  // registered under it.
  if (it != objects_.end() && it->second == &identity) objects_.erase(it);
}

void NetClient::Send() {
  if (!transport_ || state_ == State::Closed) return;
  if (state_ == State::Connected) {
    SendOwnedTransforms();
    SendPing();
  }
  reliable_.Flush(*transport_, server_, Channel::Reliable);
  // Comes last so that transforms, pings and earlier Pongs leave together with the reliable
  // messages.
  transport_->Flush();
}

void NetClient::SendOwnedTransforms() {
  const double t = now();
  // The small slack keeps rounding in summed frame times from delaying a due send by a frame.
  if (manager_.transformSendRate <= 0 || t + 1e-9 < nextTransformSend_) return;
  const double interval = 1.0 / manager_.transformSendRate;
  // Steps from the planned time to hold the average rate, but never plans less than half an
  // interval ahead, so a stall causes no burst. At 20 per second, due at 1.00 and run at 1.01, the
  // next is 1.05; run at 2.00 instead, it is 2.025.
  nextTransformSend_ = std::max(nextTransformSend_ + interval, t + interval * 0.5);
  if (ackDue_) {
    ackDue_ = false;
    unreliable_.Begin(MsgType::Ack).WriteU16(static_cast<std::uint16_t>(newestSnapshot_));
    unreliable_.End();
  }
  for (auto& [id, identity] : objects_) {
    NetworkTransform* nt = identity->networkTransform();
    if (!nt || !nt->clientAuthority || !identity->hasAuthority_ || !nt->DueForSend(t)) continue;
    TransformSample s = nt->Capture();
    s.id = id;
    NetWriter& w = unreliable_.Begin(MsgType::OwnerTransform);
    w.WriteU16(++nt->ownerSequence_);
    TransformCodec::Write(w, s);
    unreliable_.End();
    // Checked after adding, so a packet may exceed the limit by up to one entry.
    if (unreliable_.size() > kUnreliablePacketBytes) unreliable_.Flush(*transport_, server_, Channel::Unreliable);
  }
  unreliable_.Flush(*transport_, server_, Channel::Unreliable);
}

void NetClient::SendPing() {
  const double t = now();
  if (t < nextPing_) return;
  // Pings come faster until three samples are in, so the clock estimate settles early; lost Pongs
  // prolong that phase.
  nextPing_ = t + (rtt_.samples() < 3 ? kFirstPingInterval : kPingInterval);
  PacketWriter p;
  p.Begin(MsgType::Ping).WriteF64(t);
  p.End();
  p.Flush(*transport_, server_, Channel::Unreliable);
}

void NetClient::Shutdown() {
  std::map<NetId, NetworkIdentity*> objects;
  // The loop runs over a local map, so an Unspawned call during the callbacks or Destroy cannot
  // invalidate its iterator.
  objects.swap(objects_);
  for (auto& [id, identity] : objects) {
    for (NetworkBehaviour* b : identity->behaviours()) b->OnStopClient();
    identity->netId_ = kNoNetId;
    identity->isClient_ = identity->isLocalPlayer_ = identity->hasAuthority_ = false;
    manager_.world().Destroy(identity->gameObject());
  }
  if (transport_ && state_ != State::Closed) {
    // Queued reliable messages are handed over before the disconnect, after which the link no
    // longer takes them. A client that is already Closed skips all this and just drops the
    // transport.
    reliable_.Flush(*transport_, server_, Channel::Reliable);
    transport_->Disconnect(server_, DisconnectReason::Left);
    transport_->Flush();
  }
  state_ = State::Closed;
  transport_.reset();
}

}  // namespace engine::net
