#pragma once
// The network identity of an object that exists on every machine: its id,
// and the roles of this machine's copy. The network manager adds it when it
// instantiates a registered template, and fills it when the object is
// spawned (server) or arrives (client). Destroying a spawned object on the
// server destroys it on every client.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/NetTypes.h"

namespace engine::net {

class NetworkBehaviour;
class NetworkManager;
class NetworkTransform;

class NetworkIdentity : public Component {
 public:
  NetId netId() const { return netId_; }
  // This machine runs the server and this is the authoritative object.
  bool isServer() const { return isServer_; }
  // This machine runs a client that sees the object (on a host: both).
  bool isClient() const { return isClient_; }
  bool isClientOnly() const { return isClient_ && !isServer_; }
  // The object is this machine's own player.
  bool isLocalPlayer() const { return isLocalPlayer_; }
  // This machine's client owns the object (it may send commands on it).
  bool hasAuthority() const { return hasAuthority_; }
  // Server side: the connection that owns the object, or kNoConnection.
  ConnectionId connectionToClient() const { return owner_; }
  const std::string& templateName() const { return templateName_; }
  bool spawned() const { return netId_ != kNoNetId; }

  NetworkManager* manager() const;
  const std::vector<NetworkBehaviour*>& behaviours() const { return behaviours_; }
  NetworkTransform* networkTransform() const { return transform_; }

  void OnDestroy() override;

 private:
  friend class NetworkManager;
  friend class NetServer;
  friend class NetClient;
  // Finds the object's behaviours (its own and its children's) and its transform sync.
  void Bind(NetworkManager& manager);
  // Marks the object as the server's own, or no longer, for it and its behaviours.
  void SetServer(bool isServer);

  NetId netId_ = kNoNetId;
  bool isServer_ = false;
  bool isClient_ = false;
  bool isLocalPlayer_ = false;
  bool hasAuthority_ = false;
  ConnectionId owner_ = kNoConnection;
  int slot_ = -1;  // server: the dense index NetServer keeps per-client state by
  std::string templateName_;
  std::uint32_t templateId_ = 0;
  Handle<NetworkManager> manager_;
  std::vector<NetworkBehaviour*> behaviours_;
  NetworkTransform* transform_ = nullptr;
};

}  // namespace engine::net
