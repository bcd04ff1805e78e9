/*
 * Turns a received client packet into server actions. HandlePacket walks the messages, applies a
 * per-frame limit and passes each to HandleMessage, which lets nothing but a Hello through until
 * the handshake has succeeded. False from a handler means a malformed or misplaced message;
 * HandlePacket then stores the reason in rejection_. True also covers messages that were
 * understood but ignored, such as a command for an object that is gone. Answers to Hello and Ping
 * are queued on the connection. DispatchLocalCall is a separate way in that skips these checks.
 */
#include "engine/net/ServerMessageHandler.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/CallHeader.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetServer.h"
#include "engine/net/PacketReader.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/TransformCodec.h"

namespace engine::net {

namespace {

std::string Describe(const NetworkConnection& c) {
  return "connection " + std::to_string(c.id()) + (c.address().empty() ? "" : " (" + c.address() + ")");
}

// The message's name in log lines about a malformed one.
const char* MessageName(MsgType type) {
  switch (type) {
    case MsgType::Hello: return "Hello";
    case MsgType::Welcome: return "Welcome";
    case MsgType::Refuse: return "Refuse";
    case MsgType::Ready: return "Ready";
    case MsgType::Spawn: return "Spawn";
    case MsgType::Destroy: return "Destroy";
    case MsgType::Owner: return "Owner";
    case MsgType::State: return "State";
    case MsgType::Call: return "Call";
    case MsgType::Transforms: return "Transforms";
    case MsgType::OwnerTransform: return "OwnerTransform";
    case MsgType::Ping: return "Ping";
    case MsgType::Pong: return "Pong";
    case MsgType::Ack: return "Ack";
    case MsgType::PackedCall: return "PackedCall";
  }
  // Reached by raw type bytes that match no enumerator.
  return "unknown";
}

}  // namespace

ServerMessageHandler::ServerMessageHandler(NetServer& server) : server_(server) {}

void ServerMessageHandler::Warn(NetworkConnection& c, const std::string& text) {
  // A hostile client must not be able to flood the server's log.
  const double now = server_.now();
  // A window opens with the first warning that comes a second or more after the previous window
  // opened.
  if (now - c.warningWindow_ >= 1.0) {
    c.warningWindow_ = now;
    c.warningsInWindow_ = 0;
  }
  // The first 10 warnings in a window are logged, the 11th becomes the notice below, and later
  // ones are just counted.
  if (++c.warningsInWindow_ <= kMaxWarningsPerSecond) {
    Log::Warning(text);
  } else if (c.warningsInWindow_ == kMaxWarningsPerSecond + 1) {
    Log::Warning("more warnings about " + Describe(c) + " this second are not logged");
  }
}

bool ServerMessageHandler::HandlePacket(ConnectionId id, const std::uint8_t* data, std::size_t size) {
  PacketReader packet(data, size);
  packet.SetRejectNonFinite(true);
  MsgType type;
  NetReader body;
  while (packet.Next(type, body)) {
    NetworkConnection* c = server_.connection(id);
    // A connection that is gone ends the packet quietly instead of counting as a rejection.
    if (!c) return true;
    // The count belongs to the receive frame, not the packet, so several packets in one frame
    // share the limit.
    if (c->messagesFrame_ != server_.receiveFrame_) {
      c->messagesFrame_ = server_.receiveFrame_;
      c->messagesThisFrame_ = 0;
    }
    if (++c->messagesThisFrame_ > kMaxMessagesPerFrame)
      return Reject("more than " + std::to_string(kMaxMessagesPerFrame) + " messages in one frame");
    if (!HandleMessage(*c, type, body)) {
      // Relies on the enumerators running without gaps from Hello to PackedCall; a type added
      // after PackedCall needs this bound moved.
      const bool known = type >= MsgType::Hello && type <= MsgType::PackedCall;
      return Reject(!known ? "a message of unknown type " + std::to_string(static_cast<int>(type))
                    : !c->authenticated_ && type != MsgType::Hello
                        ? "a " + std::string(MessageName(type)) + " message before its hello"
                        : "a malformed " + std::string(MessageName(type)) + " message");
    }
    // Once the connection is closing, the rest of the packet is skipped without being rejected.
    if (server_.IsClosing(id)) return true;
  }
  // Next returns false both at a clean end and on broken framing, and ok() tells them apart.
  // Messages ahead of the break have already been handled.
  return packet.ok() || Reject("a cut-off message");
}

// Returns false so that callers can reject in one statement. The text is not cleared by a later
// good packet, so read it only right after HandlePacket returned false.
bool ServerMessageHandler::Reject(std::string what) {
  rejection_ = std::move(what);
  return false;
}

bool ServerMessageHandler::HandleMessage(NetworkConnection& c, MsgType type, NetReader& r) {
  if (!c.authenticated_ && type != MsgType::Hello) return false;
  switch (type) {
    case MsgType::Hello:
      return HandleHello(c, r);
    case MsgType::Ready:
      if (!r.AtEnd()) return false;
      server_.HandleReady(c);
      return true;
    case MsgType::Call:
      return HandleCall(c, r);
    case MsgType::OwnerTransform:
      return HandleOwnerTransform(c, r);
    case MsgType::Ping: {
      const double sent = r.ReadF64();
      if (!r.AtEnd()) return false;
      // The host's own connection gets no pong.
      if (c.local_) return true;
      // Answered at the next send tick, with the wait taken out.
      c.pongDue_ = true;
      c.pongEcho_ = sent;
      // The arrival time lets the pong move the echoed time on by the wait: 5.00 held for 0.02 s
      // goes back as 5.02. A second ping before the answer replaces the first.
      c.pongHeldSince_ = server_.now();
      return true;
    }
    case MsgType::Ack: {
      const std::uint16_t seq = r.ReadU16();
      if (!r.AtEnd()) return false;
      server_.Acknowledged(c, seq);
      return true;
    }
    case MsgType::Pong: {
      const double echoed = r.ReadF64();
      const double theirs = r.ReadF64();
      if (!r.AtEnd()) return false;
      // The echoed value is on this server's clock, so the difference is the round trip: 20.00
      // minus 19.90 gives 0.10 s. A made-up echo outside the estimator's range is ignored there.
      c.rtt_.AddSample(server_.now() - echoed, theirs, server_.now());
      return true;
    }
    default:
      return false;  // a server-to-client message, or no message at all
  }
}

bool ServerMessageHandler::HandleHello(NetworkConnection& c, NetReader& r) {
  const std::uint32_t magic = r.ReadU32();
  const std::uint32_t theirs = r.ReadU32();
  // A second Hello on an authenticated connection is treated as malformed.
  if (!r.AtEnd() || magic != kProtocolMagic || c.authenticated_) return false;
  const std::uint32_t ours = server_.manager_.protocolFingerprint();
  if (theirs != ours) {
    Refuse(c, "Version mismatch: the server runs network protocol " + NetProtocol::FingerprintText(ours) +
                  ", this game speaks " + NetProtocol::FingerprintText(theirs) + ". Update the game to join.");
    // True although the client is refused: false would make HandlePacket report a malformed Hello.
    return true;
  }
  int players = 0;
  for (auto& other : server_.connections_)
    if (other->authenticated_ && !other->local_) ++players;
  if (players >= server_.manager_.maxConnections) {
    Refuse(c, "The server is full.");
    return true;
  }
  c.authenticated_ = true;
  // Welcome is written before OnServerConnect runs, so whatever that hook adds to this reliable
  // writer comes after it.
  NetWriter& w = c.reliable_.Begin(MsgType::Welcome);
  w.WriteU32(c.id_);
  w.WriteF64(server_.now());
  c.reliable_.End();
  Log::Info("client " + Describe(c) + " connected");
  server_.manager_.OnServerConnect(c);
  return true;
}

void ServerMessageHandler::Refuse(NetworkConnection& c, const std::string& reason) {
  Log::Warning("refused " + Describe(c) + ": " + reason);
  NetWriter& w = c.reliable_.Begin(MsgType::Refuse);
  w.WriteText(reason);
  c.reliable_.End();
  // The connection is only listed for closing here, after the reason has been queued; c stays
  // usable for the caller.
  server_.closing_.push_back({c.id_, false, DisconnectReason::Refused});
}

// Checks in order that the object exists, the call exists, it is a command and the sender owns the
// object. Failing one of these drops the call but keeps the connection; a bad header or bad
// arguments return false.
bool ServerMessageHandler::HandleCall(NetworkConnection& c, NetReader& r) {
  CallHeader h;
  if (!CallHeader::Read(r, h)) return false;
  const NetId id = h.object;
  NetworkIdentity* identity = server_.Find(id);
  if (!identity) {
    Warn(c, "command for unknown object " + std::to_string(id) + " from " + Describe(c) + "; ignored");
    return true;
  }
  RemoteCallBase* call = h.Find(*identity);
  if (!call) {
    Warn(c, "unknown command " + std::to_string(h.call) + " on object " + std::to_string(id) + " from " +
                 Describe(c) + "; ignored");
    return true;
  }
  if (call->kind() == CallKind::Rpc) {
    Log::Error("RPC " + call->name() + " called on server.");
    return true;
  }
  // Ownership is taken from the server's own record of the object, not from anything in the
  // message.
  if (identity->connectionToClient() != c.id_) {
    Warn(c, "Command " + call->name() + " on object " + std::to_string(id) + " from " + Describe(c) +
                 ", which does not own it; dropped");
    return true;
  }
  return call->Invoke(r);
}

bool ServerMessageHandler::HandleOwnerTransform(NetworkConnection& c, NetReader& r) {
  const std::uint16_t sequence = r.ReadU16();
  TransformSample s;
  TransformCodec::Read(r, s);
  // Skips what is left of a partly read byte, so that padding does not count as leftover data.
  r.AlignToByte();
  if (!r.AtEnd()) return false;
  NetworkIdentity* identity = server_.Find(s.id);
  if (!identity) return true;  // destroyed while the update travelled
  NetworkTransform* nt = identity->networkTransform();
  if (!nt || !nt->clientAuthority || identity->connectionToClient() != c.id_) {
    Warn(c, "transform of object " + std::to_string(s.id) + " from " + Describe(c) +
                 ", which may not move it; dropped");
    return true;
  }
  // Unreliable updates may arrive out of order: keep only newer ones.
  if (nt->hasOwnerSequence_ && static_cast<std::int16_t>(sequence - nt->ownerSequence_) <= 0) return true;
  nt->hasOwnerSequence_ = true;
  nt->ownerSequence_ = sequence;
  // The sequence is stored before the filter is asked, so after a refused pose an older one
  // arriving late is still dropped. Without a filter every pose is applied.
  if (nt->ownerMoveFilter && !nt->ownerMoveFilter->AcceptOwnerPose(s)) return true;
  nt->ApplyNow(s);
  return true;
}

// Does not check kind or owner; Invoke's role guard still applies. Its result is ignored, and a
// call whose object or target is not found is skipped silently.
void ServerMessageHandler::DispatchLocalCall(NetReader& r) {
  CallHeader h;
  if (!CallHeader::Read(r, h)) return;
  NetworkIdentity* identity = server_.Find(h.object);
  if (!identity) return;
  if (RemoteCallBase* call = h.Find(*identity)) call->Invoke(r);
}

}  // namespace engine::net
