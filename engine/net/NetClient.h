#pragma once
// The client side of a network manager (not used by a host's own client,
// which shares the server's objects): the connection to the server, the
// copies of the server's objects, and what the client accepts.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/CallInflater.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetTypes.h"
#include "engine/net/PacketWriter.h"
#include "engine/net/Protocol.h"
#include "engine/net/RttEstimator.h"
#include "engine/net/TransformCodec.h"
#include "engine/net/Transport.h"

namespace engine::net {

class NetworkIdentity;
class NetworkManager;
class NetworkTransform;
struct CallHeader;

class NetClient {
 public:
  NetClient(NetworkManager& manager, std::unique_ptr<Transport> transport);
  ~NetClient();
  NetClient(const NetClient&) = delete;
  NetClient& operator=(const NetClient&) = delete;

  void Receive();
  void Send();
  // One packet from the server. False when it is malformed or breaks the
  // protocol; the caller then closes the connection.
  bool HandlePacket(const std::uint8_t* data, std::size_t size);

  bool connected() const { return state_ == State::Connected; }
  bool closed() const { return state_ == State::Closed; }
  bool refused() const { return refused_; }
  const std::string& error() const { return error_; }
  // Why the server closed a connection it had accepted (TimedOut when it stopped answering).
  DisconnectReason disconnectReason() const { return disconnectReason_; }
  ConnectionId connectionId() const { return connectionId_; }

  NetworkIdentity* Find(NetId id) const;
  std::vector<NetworkIdentity*> objects() const;
  void SendReady();
  void SendCall(NetworkIdentity& identity, int behaviour, std::uint32_t callId, const NetWriter& args);
  void Unspawned(NetworkIdentity& identity);

  double networkTime() const;
  double rtt() const { return rtt_.rtt(); }
  TransportStats transportStats() const { return transport_ ? transport_->stats() : TransportStats{}; }
  // Transform updates of other machines' objects received so far.
  std::uint64_t remoteTransformUpdates() const { return remoteTransformUpdates_; }
  // Destroys every copy and closes the connection.
  void Shutdown();

 private:
  enum class State { Connecting, Handshaking, Connected, Closed };
  bool HandleMessage(MsgType type, NetReader& r);
  bool HandleSpawn(NetReader& r);
  bool HandleDestroy(NetReader& r);
  bool HandleOwner(NetReader& r);
  bool HandleState(NetReader& r);
  bool HandleCall(NetReader& r);
  bool HandlePackedCall(NetReader& r);
  bool Invoke(const CallHeader& h, NetReader& args);
  bool HandleTransforms(NetReader& r);
  void Close(const std::string& error);
  void ApplyFlags(NetworkIdentity& identity, std::uint8_t flags);
  void SendOwnedTransforms();
  void SendPing();
  void Interpolate();
  double now() const;

  NetworkManager& manager_;
  std::unique_ptr<Transport> transport_;
  State state_ = State::Connecting;
  PeerId server_ = 0;
  bool refused_ = false;
  std::string error_;
  DisconnectReason disconnectReason_ = DisconnectReason::TimedOut;
  ConnectionId connectionId_ = kNoConnection;
  std::map<NetId, NetworkIdentity*> objects_;
  PacketWriter reliable_;
  RttEstimator rtt_;
  double welcomeOffset_ = 0;
  double startedAt_ = 0;
  double nextPing_ = 0;
  double nextTransformSend_ = 0;
  double snapshotOffset_ = 0;  // local time minus server stamp of the newest transforms
  bool hasSnapshotOffset_ = false;
  std::uint64_t remoteTransformUpdates_ = 0;
  // Snapshots: the newest sequence received, and whether it is still to be acknowledged.
  bool hasSnapshot_ = false;
  std::uint32_t newestSnapshot_ = 0;
  bool ackDue_ = false;
  struct Decoded {
    NetworkIdentity* identity;
    NetworkTransform* transform;
    bool yawPitch;
    TransformKey key;
  };
  std::vector<Decoded> decoded_;  // reused by HandleTransforms
  PacketWriter unreliable_;
  CallInflater inflater_;
  TransportEvent event_;  // reused by Receive
};

}  // namespace engine::net
