#pragma once
// The server side of a network manager: connections, the spawned objects,
// what each client is sent, and what the server accepts from clients.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/CallDeflater.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetWriter.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/PacketWriter.h"
#include "engine/net/Protocol.h"
#include "engine/net/ServerMessageHandler.h"
#include "engine/net/TransformCodec.h"
#include "engine/net/Transport.h"

namespace engine::net {

class NetworkBehaviour;
class NetworkIdentity;
class NetworkManager;
class NetworkTransform;

class NetServer {
 public:
  NetServer(NetworkManager& manager, std::unique_ptr<Transport> transport);
  ~NetServer();
  NetServer(const NetServer&) = delete;
  NetServer& operator=(const NetServer&) = delete;

  void Receive();
  void Send();
  // One received packet from a connection. False when it is malformed or
  // breaks the protocol; the caller then drops the connection.
  bool HandlePacket(ConnectionId id, const std::uint8_t* data, std::size_t size);

  // The host's own client.
  void AddLocalConnection();
  void RemoveLocalConnection();

  bool Spawn(NetworkIdentity& identity, ConnectionId owner);
  bool AddPlayer(ConnectionId id, GameObject& player);
  void DestroyOwnedBy(ConnectionId id);
  void Unspawned(NetworkIdentity& identity);
  NetworkIdentity* Find(NetId id) const;
  std::vector<NetworkIdentity*> objects() const;

  void BroadcastCall(NetworkIdentity& identity, int behaviour, std::uint32_t callId, const NetWriter& args);
  void QueueLocalCommand(NetworkIdentity& identity, int behaviour, std::uint32_t callId, const NetWriter& args);

  NetworkConnection* connection(ConnectionId id) const;
  std::vector<NetworkConnection*> connections() const;
  // Closes a connection at the next safe point, with a log line saying why;
  // the client is told `code`.
  void Drop(ConnectionId id, const std::string& reason, DisconnectReason code = DisconnectReason::Kicked);
  std::uint16_t port() const { return transport_ ? transport_->port() : 0; }
  Transport* transport() const { return transport_.get(); }
  // Disconnects everyone and destroys every spawned object.
  void Shutdown();

 private:
  friend class ServerMessageHandler;
  void HandleReady(NetworkConnection& c);
  void AddConnection(std::unique_ptr<NetworkConnection> c);
  void RemoveConnection(ConnectionId id);
  void CloseMarked();
  bool IsClosing(ConnectionId id) const;
  void SendSpawnNow(NetworkIdentity& identity);
  void SendPendingSpawns();
  void WriteSpawn(NetworkConnection& c, NetworkIdentity& identity, const NetWriter& states);
  void WriteStates(NetworkIdentity& identity, NetWriter& out);
  std::uint8_t FlagsFor(const NetworkConnection& c, const NetworkIdentity& identity) const;
  void SetHostFlags(NetworkIdentity& identity);
  void SendDeltas();
  void SendDelta(NetId id, NetworkBehaviour& behaviour, double t);
  // Everything due to one client in a send tick.
  void SendTick(NetworkConnection& c, double t);
  void CaptureTransforms();
  // Makes room in the pose history for slots below `slots`.
  void GrowHistory(std::size_t slots);
  void SendTransforms(NetworkConnection& c, double t, std::size_t reliableBytes);
  // Entries [first, end) of chosen_ as one Transforms message; `next` is the
  // sequence their bodies were packed for.
  void WriteSnapshot(NetworkConnection& c, double t, std::size_t first, std::size_t end, std::uint32_t next);
  // A client's acknowledgement of the snapshot with this sequence.
  void Acknowledged(NetworkConnection& c, std::uint16_t seq);
  // Makes the newest of the object's latest sends that the client
  // acknowledged its baseline, when newer than the one it has.
  static void TakeAcknowledged(const NetworkConnection& c, NetworkConnection::TransformView& v);
  // Sends the collected unreliable messages as one packet (and clears them).
  void SendUnreliable(NetworkConnection& c);
  // Spawned objects get the lowest free slot, so per-client records stay dense.
  void TakeObjectSlot(NetworkIdentity& identity);
  void ReleaseObjectSlot(NetworkIdentity& identity);
  double now() const;

  NetworkManager& manager_;
  std::unique_ptr<Transport> transport_;
  // By id, ascending: a dense array the per-frame loops walk without
  // chasing tree nodes; lookups by id search it.
  std::vector<std::unique_ptr<NetworkConnection>> connections_;
  // Connections by transport peer, ascending: peers only grow, so a
  // connection appends, and a lookup searches a few contiguous lines.
  std::vector<std::pair<PeerId, ConnectionId>> peers_;
  const ConnectionId* FindPeer(PeerId peer) const;
  void ErasePeer(PeerId peer);
  // Connections that have not finished the handshake, which has a deadline.
  std::vector<ConnectionId> handshaking_;
  // Counts Receive calls; a connection's message count is of the frame it names.
  std::uint64_t receiveFrame_ = 0;
  struct Closing {
    ConnectionId id;
    bool transportGone;
    DisconnectReason reason = DisconnectReason::Kicked;  // what the client is told
  };
  std::vector<Closing> closing_;
  ConnectionId nextConnection_ = 1;
  // Spawned objects by id, ascending: ids only grow, so a spawn appends.
  std::vector<std::pair<NetId, NetworkIdentity*>> objects_;
  std::vector<NetId> pendingSpawns_;
  NetId nextNetId_ = 1;
  std::vector<std::vector<std::uint8_t>> localCommands_;  // framed messages from the host's client
  std::vector<std::vector<std::uint8_t>> localCalls_;     // call bodies for the host's client
  double nextTransformSend_ = 0;
  NetWriter scratch_;
  // One client's unreliable messages of a send tick; they go out within the
  // tick, so one buffer, warm in cache, serves every client.
  PacketWriter unreliable_;
  NetWriter callBody_;  // a broadcast call's message body
  TransportEvent event_;  // reused by Receive
  CallDeflater deflater_;
  std::vector<NetworkIdentity*> objectSlots_;  // by slot; null where free
  std::vector<int> freeObjectSlots_;
  // Each slot's latest quantised pose; the version changes with the pose
  // (and with the object). It repeats only after 2^32 changes, and every
  // client's record is checked against it each send tick, far more often.
  struct Pose {
    NetId id = kNoNetId;
    TransformKey key;
    bool yawPitch = true;
    std::uint32_t version = 0;
  };
  std::vector<Pose> poses_;
  std::uint32_t poseVersion_ = 0;
  // Send ticks, counted from 1, and the latest ticks' times.
  std::uint32_t tick_ = 0;
  static constexpr std::uint32_t kTickTimes = 1024;
  std::array<double, kTickTimes> tickTimes_{};
  // When tick `tick` went out; long ago for none or one too old to know.
  double TickTime(std::uint32_t tick) const {
    return tick != 0 && tick_ - tick < kTickTimes ? tickTimes_[tick % kTickTimes] : -1e9;
  }
  // Each slot's quantised poses of the latest kPoseHistory send ticks, kept
  // once for every client: clients' baselines and latest sends name a tick.
  static constexpr std::uint32_t kPoseHistory = 64;
  struct PastPose {
    std::uint32_t tick = 0;
    NetId id = kNoNetId;
    TransformKey key;
    bool yawPitch = true;
  };
  // By tick, then slot: the poses of one tick lie together, so the send
  // loops, which mostly name the latest few ticks, read few cache lines.
  std::vector<PastPose> history_;  // (tick % kPoseHistory) * historySlots_ + slot
  std::size_t historySlots_ = 0;
  // The pose the object `id` in `slot` had at `tick`; null when that is
  // unknown (no tick, or one the history no longer holds).
  const PastPose* Past(std::uint32_t slot, NetId id, std::uint32_t tick) const {
    if (tick == 0 || tick_ - tick >= kPoseHistory || slot >= historySlots_) return nullptr;
    const PastPose& p = history_[(tick % kPoseHistory) * historySlots_ + slot];
    return p.tick == tick && p.id == id ? &p : nullptr;
  }
  // This tick's moving objects, captured and quantised once for every client.
  struct Moving {
    NetId id;
    std::uint32_t slot;
    TransformKey key;
    bool yawPitch;
    std::uint32_t version;
    Vec3 position;
    ConnectionId skip;  // the owner of a client-driven object gets no echo
    // The entry body packed last this tick: against the pose of send tick
    // `packedFor` (0 absolute) at `packedAge` snapshots back.
    std::uint32_t packedFor = 0;
    std::uint32_t packedAge = ~std::uint32_t{0};
    TransformCodec::PackedEntry packed;
  };
  std::vector<Moving> moving_;
  // The entries chosen for one client: index into moving_, their priority, and their size.
  struct Chosen {
    std::size_t index;
    float priority;
    bool forced;
    int bits;
    TransformCodec::PackedEntry body;
  };
  std::vector<Chosen> chosen_;
  ServerMessageHandler handler_;
};

}  // namespace engine::net
