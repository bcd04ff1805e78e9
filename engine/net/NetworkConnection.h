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
  int slot_ = -1;  // index of this client in every NetworkTransform's views
  // A ping waiting for the next send tick, with when it came.
  bool pongDue_ = false;
  double pongEcho_ = 0;
  double pongHeldSince_ = 0;
  // Transform snapshots sent to this client: a sequence per Transforms
  // message and the entries of the latest ones, so an acknowledgement turns
  // them into baselines.
  static constexpr std::size_t kSnapshotRing = 64;
  struct SentEntry {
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
