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
  // A ping waiting for the next send tick, with when it came.
  bool pongDue_ = false;
  double pongEcho_ = 0;
  double pongHeldSince_ = 0;
  // What this client has of one moving object. Kept by the object's slot
  // (NetServer's dense index of spawned objects); `id` tells whether the
  // record is of the object in that slot now, so a reused slot starts over.
  // Poses are not copied here: the baseline and the latest send name the
  // snapshot that carried them, whose send tick names the pose (NetServer
  // keeps each object's poses of the latest ticks once for every client).
  // The latest sends' snapshot sequences are kept here too, so the send loop
  // finds a newly acknowledged baseline in the record it reads anyway, with
  // no per-entry snapshot records to write or walk. Small, so the loop, which
  // reads one per object per client, touches few cache lines: two records
  // share a line.
  struct alignas(32) TransformView {
    NetId id = kNoNetId;
    std::uint32_t baseSeq = 0;  // the acknowledged snapshot that holds the baseline; 0 none
    std::uint32_t sentSeq = 0;  // the snapshot of the latest send; 0 none
    float priority = 0;
    // The pose version at which the object was found acknowledged (NetServer's
    // pose versions start at 1), so an object that has not moved since costs
    // the send loop this one word; 0 none.
    std::uint32_t settled = 0;
    std::uint8_t sends = 0;     // entries of the object sent so far (mod 256)
    std::uint8_t baseSend = 0;  // which of them the baseline was
    // The latest `recent` sends: the low byte of the snapshot sequence of
    // send n at n % kRecentSends. They lie within 256 of sentSeq (a long gap
    // between sends forgets the older ones), so the low byte names one.
    std::uint8_t recent = 0;
    static constexpr int kRecentSends = TransformCodec::kEntryHistory;
    static constexpr std::uint32_t kRecentGap = 32;
    std::array<std::uint8_t, kRecentSends> recentSeqs{};
    // Whether an entry in snapshot `seq` may be a delta against the baseline
    // (whose pose the caller found, in the same mode): only against a state
    // the client acknowledged and, having received fewer than kEntryHistory
    // entries of the object since, still holds. The age bound keeps the send
    // count's difference far below its wrap.
    bool HasBaseline(std::uint32_t seq) const {
      const std::uint32_t age = seq - baseSeq;
      return baseSeq != 0 && age >= 1 && age <= TransformCodec::kMaxAge &&
             static_cast<std::uint8_t>(sends - baseSend) <= TransformCodec::kEntryHistory;
    }
    // The snapshot sequence of the send `back` sends ago (1 the latest; at most `recent`).
    std::uint32_t RecentSeq(int back) const {
      const auto n = static_cast<std::uint8_t>(sends - back);
      const auto low = recentSeqs[n % kRecentSends];
      return sentSeq - static_cast<std::uint8_t>(static_cast<std::uint8_t>(sentSeq) - low);
    }
    // Records a send in snapshot `seq`.
    void Sent(std::uint32_t seq) {
      if (recent > 0 && seq - sentSeq >= kRecentGap) recent = 0;
      recentSeqs[sends % kRecentSends] = static_cast<std::uint8_t>(seq);
      if (recent < kRecentSends) ++recent;
      sentSeq = seq;
      ++sends;
    }
  };
  static_assert(sizeof(TransformView) == 32);
  static_assert(256 % TransformView::kRecentSends == 0);
  std::vector<TransformView> views_;
  // Transform snapshots sent to this client: a sequence per Transforms
  // message, the send tick of the latest ones, and which of those the client
  // acknowledged (bit k: snapshot snapshotSeq_ - k).
  static constexpr std::uint32_t kSnapshotRing = TransformCodec::kMaxAge;
  static_assert(kSnapshotRing <= 64);
  std::uint32_t snapshotSeq_ = 0;  // of the latest sent; the first is 1
  std::uint32_t ackedSeq_ = 0;     // the newest acknowledged
  std::uint64_t ackedMask_ = 0;
  std::array<std::uint32_t, kSnapshotRing> snapshotTicks_{};
  // The send tick of a snapshot among the latest kSnapshotRing; 0 for none
  // or an older one.
  std::uint32_t TickOf(std::uint32_t seq) const {
    return seq != 0 && snapshotSeq_ - seq < kSnapshotRing ? snapshotTicks_[seq % kSnapshotRing] : 0;
  }
  bool IsAcknowledged(std::uint32_t seq) const {
    const std::uint32_t back = snapshotSeq_ - seq;
    return back < kSnapshotRing && (ackedMask_ >> back & 1) != 0;
  }
};

}  // namespace engine::net
