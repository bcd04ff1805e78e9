#pragma once
// A client's connection, as the server keeps it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/net/NetTypes.h"
#include "engine/net/PacketWriter.h"
#include "engine/net/RttEstimator.h"
#include "engine/net/TransformCodec.h"

namespace engine::net {

class NetworkTransform;

class NetworkConnection {
 public:
  ConnectionId id() const { return id_; }
  // The host's own client, inside the server's process.
  bool isLocal() const { return local_; }
  // Passed the version handshake.
  bool isAuthenticated() const { return authenticated_; }
  // Asked for the world: it receives every object and every call.
  bool isReady() const { return ready_; }
  const std::string& address() const { return address_; }
  // Smoothed two-way delay to this client, seconds (0 for the host's own client).
  double rtt() const { return rtt_.rtt(); }
  GameObject* player() const { return player_.get(); }

 private:
  friend class NetServer;
  friend class ServerMessageHandler;
  ConnectionId id_ = 0;
  PeerId peer_ = 0;
  bool local_ = false;
  bool authenticated_ = false;
  bool ready_ = false;
  std::string address_;
  Handle<GameObject> player_;
  // The player's network transform, for the view the send loop weighs by.
  const GameObject* viewOf_ = nullptr;
  Handle<NetworkTransform> viewTransform_;
  RttEstimator rtt_;
  double openedAt_ = 0;
  double nextPing_ = 0;
  int messagesThisFrame_ = 0;
  std::uint64_t messagesFrame_ = 0;  // the server's receive frame they were counted in
  double warningWindow_ = -1e9;
  int warningsInWindow_ = 0;
  PacketWriter reliable_;
  PacketWriter unreliable_;
  // A ping waiting for the next send tick, with when it came.
  bool pongDue_ = false;
  double pongEcho_ = 0;
  double pongHeldSince_ = 0;
  // What this client has of one moving object. Kept by the object's slot
  // (NetServer's dense index of spawned objects); `id` tells whether the
  // record is of the object in that slot now, so a reused slot starts over.
  // Poses are not copied here: the baseline and the latest send name the
  // send tick whose pose they carried (NetServer keeps each object's poses of
  // the latest ticks once for every client) and a hash of that pose, so the
  // send loop looks a pose up only when the hashes match. Small, so the
  // loop, which reads one per object per client, stays in cache.
  struct TransformView {
    NetId id = kNoNetId;
    std::uint32_t baseSeq = 0;   // the acknowledged snapshot that holds the baseline
    std::uint32_t baseTick = 0;  // the send tick of the baseline's pose; 0 none
    std::uint32_t sentTick = 0;  // the send tick of the latest send; 0 none
    float priority = 0;
    std::uint8_t sends = 0;     // entries of the object sent so far (mod 256)
    std::uint8_t baseSend = 0;  // which of them the baseline was
    std::uint64_t baseHash = 0;
    std::uint64_t sentHash = 0;
    // Whether an entry in snapshot `seq` may be a delta against the baseline
    // (whose pose the caller found, in the same mode): only against a state
    // the client acknowledged and, having received fewer than kEntryHistory
    // entries of the object since, still holds. The age bound keeps the send
    // count's difference far below its wrap.
    bool HasBaseline(std::uint32_t seq) const {
      const std::uint32_t age = seq - baseSeq;
      return baseTick != 0 && age >= 1 && age <= TransformCodec::kMaxAge &&
             static_cast<std::uint8_t>(sends - baseSend) <= TransformCodec::kEntryHistory;
    }
  };
  static_assert(sizeof(TransformView) <= 40);
  std::vector<TransformView> views_;
  // By slot: the pose version at which the object was last found
  // acknowledged (NetServer's pose versions start at 1), so an object that
  // has not moved since costs the send loop one word.
  std::vector<std::uint64_t> settled_;
  // Transform snapshots sent to this client: a sequence per Transforms
  // message and the entries of the latest ones, so an acknowledgement turns
  // them into baselines.
  static constexpr std::size_t kSnapshotRing = 64;
  struct SentEntry {
    std::uint32_t slot;
    NetId id;
    std::uint8_t send;  // the object's send count when it went
    std::uint64_t hash;  // of the pose it carried
  };
  struct SentSnapshot {
    std::uint32_t seq = 0;
    std::uint32_t tick = 0;  // the send tick whose poses it carried
    std::vector<SentEntry> entries;
  };
  std::uint32_t snapshotSeq_ = 0;  // of the latest sent; the first is 1
  std::uint32_t ackedSeq_ = 0;     // the newest acknowledged
  std::vector<std::uint32_t> pendingAcks_;  // acknowledged since the last send, oldest first
  std::array<SentSnapshot, kSnapshotRing> sent_;
};

}  // namespace engine::net
