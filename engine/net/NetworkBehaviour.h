#pragma once
// Base of every networked game component. It gives the roles of this
// machine's copy, synchronised fields (SyncVar.h), commands and calls
// (RemoteCall.h). A class declares its networked members in one table:
//
//   class MultiplayerSoldier : public engine::net::NetworkBehaviour {
//    public:
//     SyncVar<bool>   running{this, Bit{0}};
//     ...
//     SyncVar<double> health{this, Bit{7}};
//     Command<bool, std::string> KillPlayer{this, "KillPlayer", &MultiplayerSoldier::ServerKill};
//     Rpc<>           RpcKillPlayer{this, "RpcKillPlayer", [this] { ... }};
//   };
//   class MultiplayerPlayer : public MultiplayerSoldier {
//    public:
//     SyncVar<int> newClass{this, Bit{26}, -1};  // bits continue after the base
//   };
//
// Wire layout of the fields (values as NetTraits.h encodes them):
//   full state (a client's first sight): every field in bit order, no mask;
//   delta: for each class level, base first, that level's bits of the dirty
//   mask (shifted down to the level's first field, as a varint), then that
//   level's fields whose bits are set, in order.
// A class without fields of its own adds no level. Fields are sent at most
// every `syncInterval` seconds; changes in between collapse to the last value.
//
// A field or argument that refers to another networked class needs that
// class complete where the constructor is compiled (include its header, or
// define the constructor in the .cpp).
//
// Hooks the manager calls once the object's state is in place:
// OnStartServer (server, at spawn), OnStartClient (every machine with a
// client, after the full state arrived), OnStartLocalPlayer (the owner's
// player), OnStopClient (the client's copy goes away).
#include <cstdint>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"
#include "engine/net/NetTypes.h"
#include "engine/net/RemoteCall.h"
#include "engine/net/SyncVar.h"

namespace engine::net {

class NetworkIdentity;

class NetworkBehaviour : public Component {
 public:
  template <class T>
  using SyncVar = engine::net::SyncVar<T>;
  using Bit = engine::net::Bit;
  template <class... A>
  using Command = engine::net::Command<A...>;
  template <class... A>
  using Rpc = engine::net::Rpc<A...>;

  // Kept by the identity: game code asks it every frame, and the
  // behaviour is at hand where the identity is another read from memory.
  bool isServer() const { return isServer_; }
  bool isClient() const;
  bool isClientOnly() const;
  bool isLocalPlayer() const;
  bool hasAuthority() const;
  NetId netId() const;
  ConnectionId connectionToClient() const;
  NetworkIdentity* identity() const { return identity_; }
  NetworkManager* network() const;

  // Seconds between two sends of changed fields.
  float syncInterval = 0.1f;

  virtual void OnStartServer() {}
  virtual void OnStartClient() {}
  virtual void OnStartLocalPlayer() {}
  virtual void OnStopClient() {}

  // The wire forms (used by the manager, the benchmarks and the tests).
  std::uint64_t dirtyMask() const { return dirty_; }
  void ClearDirty() { dirty_ = 0; }
  void WriteFullState(NetWriter& w) const;
  void WriteDelta(NetWriter& w) const;
  // Each validates the whole input first and changes nothing when it is malformed.
  bool ReadFullState(NetReader& r);
  bool ReadDelta(NetReader& r);
  int fieldCount() const { return static_cast<int>(fields_.size()); }

  RemoteCallBase* FindCall(std::uint32_t id) const;
  int behaviourIndex() const { return index_; }

 private:
  friend class SyncVarBase;
  friend class RemoteCallBase;
  friend class NetworkIdentity;
  friend class NetServer;
  friend class NetProtocol;

  struct Level {
    const std::type_info* type;
    int first;  // index of its first field
  };
  void RegisterField(SyncVarBase* field, const std::type_info& level, int bit);
  void RegisterCall(RemoteCallBase* call);
  void MarkDirty(int bit) { dirty_ |= std::uint64_t{1} << bit; }
  bool ReadDeltaPass(NetReader& r, bool apply);
  // The bits of `mask` from field `first` up to `end`, shifted down to bit 0.
  static std::uint64_t LevelBits(std::uint64_t mask, std::size_t first, std::size_t end);
  void SendCall(const RemoteCallBase& call, const NetWriter& args) const;

  NetworkIdentity* identity_ = nullptr;
  bool isServer_ = false;  // the identity's, copied
  int index_ = 0;
  std::vector<SyncVarBase*> fields_;
  std::vector<Level> levels_;
  std::vector<RemoteCallBase*> calls_;
  std::uint64_t dirty_ = 0;
  double lastSync_ = -1e9;
};

}  // namespace engine::net
