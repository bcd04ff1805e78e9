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
  RttEstimator rtt_;
  double openedAt_ = 0;
  double nextPing_ = 0;
  int messagesThisFrame_ = 0;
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
  struct TransformView {
    NetId id = kNoNetId;
    bool hasBase = false;  // the client acknowledged a snapshot holding this object
    bool baseYawPitch = true;
    std::uint8_t sentCount = 0;
    std::uint8_t sentHead = 0;  // next place in sentSeqs
    std::uint32_t baseSeq = 0;
    float priority = 0;
    TransformKey baseKey;
    TransformKey sentKey;  // what the latest send carried
    double lastSent = -1e9;
    std::array<std::uint32_t, TransformCodec::kEntryHistory> sentSeqs{};  // snapshots of the latest sends
    bool SentRecently(std::uint32_t seq) const {
      for (int i = 0; i < sentCount; ++i)
        if (sentSeqs[static_cast<std::size_t>(i)] == seq) return true;
      return false;
    }
    // Whether an entry in snapshot `seq` may be a delta: only against a
    // state the client acknowledged and, having received few entries of
    // the object since, still holds.
    bool HasBaseline(bool yawPitch, std::uint32_t seq) const {
      const std::uint32_t age = seq - baseSeq;
      return hasBase && baseYawPitch == yawPitch && age >= 1 && age <= TransformCodec::kMaxAge &&
             SentRecently(baseSeq);
    }
    void RecordSend(std::uint32_t seq) {
      sentSeqs[sentHead] = seq;
      sentHead = static_cast<std::uint8_t>((sentHead + 1) % TransformCodec::kEntryHistory);
      if (sentCount < TransformCodec::kEntryHistory) ++sentCount;
    }
  };
  std::vector<TransformView> views_;
  // Transform snapshots sent to this client: a sequence per Transforms
  // message and the entries of the latest ones, so an acknowledgement turns
  // them into baselines.
  static constexpr std::size_t kSnapshotRing = 64;
  struct SentEntry {
    std::uint32_t slot;
    NetId id;
    bool yawPitch;
    TransformKey key;
  };
  struct SentSnapshot {
    std::uint32_t seq = 0;
    std::vector<SentEntry> entries;
  };
  std::uint32_t snapshotSeq_ = 0;  // of the latest sent; the first is 1
  std::uint32_t ackedSeq_ = 0;     // the newest acknowledged
  std::array<SentSnapshot, kSnapshotRing> sent_;
};

}  // namespace engine::net
