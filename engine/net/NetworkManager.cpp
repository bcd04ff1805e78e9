/*
 * Runs the network endpoint of one world. It holds either a NetServer or a NetClient, and a host
 * is a server plus the localClient_ flag, with no NetClient. OnFrameBegin receives and OnFrameEnd
 * sends, both inside a Dispatching scope; a stop requested meanwhile is only recorded, and
 * RunRequestedStops carries it out once the scope has closed. Object lookups and time queries go
 * to whichever side is running. Templates are keyed by the hash of their name, which is also the
 * id stored in each identity made from them.
 */
#include "engine/net/NetworkManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/MemoryNetwork.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetServer.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/SignatureHash.h"

namespace engine::net {

// Constructor and destructor are defined here because the header only forward-declares NetServer
// and NetClient, and unique_ptr needs the complete types to delete them.
NetworkManager::NetworkManager() = default;
NetworkManager::~NetworkManager() = default;

void NetworkManager::OnCreate() {
  world().AddSystem(this);
  world().Set<NetworkManager>(this);
}

void NetworkManager::OnDestroy() {
  StopClient();
  StopServer();
  world().RemoveSystem(this);
  // Clears the world's entry only if it still points here, so another manager registered since
  // then keeps its place.
  if (world().Get<NetworkManager>() == this) world().Set<NetworkManager>(nullptr);
}

double NetworkManager::localTime() const { return world().time().time; }

// ---------------------------------------------------------------- roles

std::unique_ptr<Transport> NetworkManager::Listen() {
  if (memory_) {
    // The memory transport is given the world's clock through this callback.
    auto t = memory_->Listen(networkPort, [this] { return localTime(); });
    if (!t) lastError_ = "Port " + std::to_string(networkPort) + " is in use.";
    return t;
  }
  std::string error;
  auto t = EnetTransport::Listen(listenAddress, networkPort, maxConnections + 4, &error);
  if (!t) lastError_ = error;
  return t;
}

std::unique_ptr<Transport> NetworkManager::Connect() {
  if (memory_) return memory_->Connect(networkPort, [this] { return localTime(); });
  std::string error;
  auto t = EnetTransport::Connect(networkAddress, networkPort, &error);
  if (!t) lastError_ = error;
  return t;
}

bool NetworkManager::StartServer() {
  // A running host also has server_ set, so this test covers all three roles.
  if (server_ || client_) {
    Log::Warning("the network is already running; stop it before starting a server");
    return false;
  }
  lastError_.clear();
  fingerprint_ = NetProtocol::Fingerprint();
  if (loadScene) loadScene(world());
  // If listening fails, server_ stays null and a later start is not turned away as already
  // running.
  auto transport = Listen();
  if (!transport) {
    Log::Error("could not start the server: " + lastError_);
    return false;
  }
  server_ = std::make_unique<NetServer>(*this, std::move(transport));
  Log::Info("server listening on port " + std::to_string(boundPort()) + " (network protocol " +
            NetProtocol::FingerprintText(fingerprint_) + ")");
  OnStartServer();
  return true;
}

// OnStartServer runs inside StartServer, before localClient_ is set, so isHost() is still false
// there and turns true by OnStartClient.
bool NetworkManager::StartHost() {
  if (!StartServer()) return false;
  localClient_ = true;
  localClientPending_ = true;  // joins at the next frame, like a remote client
  OnStartClient();
  return true;
}

bool NetworkManager::StartClient() {
  if (server_ || client_) {
    Log::Warning("the network is already running; stop it before starting a client");
    return false;
  }
  lastError_.clear();
  fingerprint_ = NetProtocol::Fingerprint();
  // Resets the reason so that one from an earlier connection does not carry over.
  lastDisconnectReason_ = DisconnectReason::TimedOut;
  if (loadScene) loadScene(world());
  auto transport = Connect();
  if (!transport) {
    Log::Error("could not start the client: " + lastError_);
    return false;
  }
  client_ = std::make_unique<NetClient>(*this, std::move(transport));
  OnStartClient();
  return true;
}

void NetworkManager::StopClient() {
  // Keeps an OnStopClient override that calls StopClient from re-entering the shutdown.
  if (stoppingClient_) return;
  if (dispatching_ > 0) {  // called from a callback or handler: the client is busy
    stopClientRequested_ = true;
    return;
  }
  if (localClient_) {
    stoppingClient_ = true;
    // Cleared before the connection is removed, so code that runs during the removal already sees
    // isHost() as false.
    localClient_ = false;
    localClientPending_ = false;
    if (server_) server_->RemoveLocalConnection();
    OnStopClient();
    stoppingClient_ = false;
    return;
  }
  if (!client_) return;
  stoppingClient_ = true;
  client_->Shutdown();
  client_.reset();
  OnStopClient();
  stoppingClient_ = false;
}

void NetworkManager::StopServer() {
  if (!server_) return;
  if (dispatching_ > 0) {
    stopServerRequested_ = true;
    return;
  }
  // The local client leaves while server_ still exists, because StopClient needs it to remove the
  // local connection.
  if (localClient_) StopClient();
  server_->Shutdown();
  server_.reset();
  OnStopServer();
}

void NetworkManager::StopHost() {
  StopClient();
  StopServer();
}

void NetworkManager::ClientClosed(const std::string& error, bool refused) {
  // Set before the callbacks so that an override can read lastError().
  lastError_ = error;
  if (refused) {
    OnClientRefused(error);
  } else {
    Log::Warning("disconnected: " + error);
    OnClientDisconnect();
  }
  StopClient();
  // StopClient runs OnStopClient, which may change lastError_, so the reason for this closure is
  // put back.
  lastError_ = error;
}

bool NetworkManager::isClientConnected() const {
  // A host has no NetClient to ask; its own client counts as connected as long as the server
  // exists.
  return localClient_ ? server_ != nullptr : client_ && client_->connected();
}

std::uint16_t NetworkManager::boundPort() const { return server_ ? server_->port() : 0; }

// ---------------------------------------------------------------- frame

void NetworkManager::OnFrameBegin(World&) {
  {
    // The inner block ends the scope before the checks below. ClientClosed and RunRequestedStops
    // both reach StopClient, which would merely record another request if dispatching_ were still
    // above zero.
    Dispatching scope(*this);
    // The local client joins inside the scope, so a stop requested while it joins is deferred too,
    // and ahead of Receive, so it is present for this frame's messages.
    if (server_ && localClientPending_) {
      localClientPending_ = false;
      server_->AddLocalConnection();
    }
    if (server_) server_->Receive();
    if (client_) client_->Receive();
  }
  if (client_ && client_->closed()) {
    const std::string error = client_->error();  // the client goes away in ClientClosed
    lastDisconnectReason_ = client_->disconnectReason();
    ClientClosed(error, client_->refused());
  }
  RunRequestedStops();
}

void NetworkManager::OnFrameEnd(World&) {
  {
    Dispatching scope(*this);
    if (server_) server_->Send();
    if (client_) client_->Send();
  }
  RunRequestedStops();
}

void NetworkManager::RunRequestedStops() {
  // Both requests are copied and cleared before acting, so a served request is not repeated next
  // frame. For example, a handler on a host that calls StopHost sets both flags during Receive;
  // here the client stops first, then the server. If ClientClosed has already removed the client,
  // the extra StopClient finds nothing to do.
  const bool client = stopClientRequested_;
  const bool server = stopServerRequested_;
  stopClientRequested_ = stopServerRequested_ = false;
  if (client) StopClient();
  if (server) StopServer();
}

void NetworkManager::OnClientConnect() {
  // On a host client_ is null, so this sends nothing.
  if (client_) client_->SendReady();
}

void NetworkManager::OnServerAddPlayer(NetworkConnection& connection) {
  // An empty playerTemplate turns automatic player creation off.
  if (playerTemplate.empty()) return;
  GameObject* player = Instantiate(playerTemplate);
  if (!player) return;
  AddPlayerForConnection(connection.id(), *player);
}

void NetworkManager::OnServerDisconnect(NetworkConnection& connection) {
  DestroyPlayerForConnection(connection.id());
}

// ---------------------------------------------------------------- objects

void NetworkManager::RegisterTemplate(const std::string& name, Factory factory) {
  const std::uint32_t id = Fnv1a32(name);
  auto it = templates_.find(id);
  // Registering the same name again replaces its factory. A different name with the same hash is
  // refused and the first one stays, since lookups by id could not tell them apart.
  if (it != templates_.end() && it->second.name != name) {
    Log::Error("template names '" + name + "' and '" + it->second.name + "' collide; rename one");
    return;
  }
  templates_[id] = {name, std::move(factory)};
}

bool NetworkManager::HasTemplate(const std::string& name) const { return templates_.count(Fnv1a32(name)) > 0; }

const NetworkManager::Factory* NetworkManager::FindFactory(std::uint32_t templateId, std::string* name) const {
  auto it = templates_.find(templateId);
  if (it == templates_.end()) return nullptr;
  if (name) *name = it->second.name;
  // Points into templates_: registering other names leaves it valid, but registering this name
  // again overwrites the factory behind it.
  return &it->second.factory;
}

GameObject* NetworkManager::Instantiate(const std::string& name, const Vec3& position, const Quat& rotation) {
  const std::uint32_t id = Fnv1a32(name);
  auto it = templates_.find(id);
  if (it == templates_.end()) {
    Log::Error("no networked template named '" + name + "'");
    return nullptr;
  }
  GameObject& object = it->second.factory(world());
  auto* identity = object.GetComponent<NetworkIdentity>();
  // An identity added by the factory is kept; otherwise one is added here, because Spawn rejects
  // objects without one.
  if (!identity) identity = &object.AddComponent<NetworkIdentity>();
  identity->templateName_ = name;
  identity->templateId_ = id;
  // Applied after the factory has run, so the requested pose replaces whatever root placement the
  // factory chose.
  object.transform().SetPositionAndRotation(position, rotation);
  return &object;
}

bool NetworkManager::Spawn(GameObject& object, ConnectionId owner) {
  if (!server_) {
    Log::ServerNotActive("bool engine::net::NetworkManager::Spawn(GameObject&, ConnectionId)");
    return false;
  }
  auto* identity = object.GetComponent<NetworkIdentity>();
  if (!identity) {
    Log::Error("cannot spawn '" + object.name() + "': it has no network identity");
    return false;
  }
  return server_->Spawn(*identity, owner);
}

bool NetworkManager::AddPlayerForConnection(ConnectionId connection, GameObject& player) {
  if (!server_) {
    Log::ServerNotActive("bool engine::net::NetworkManager::AddPlayerForConnection(ConnectionId, GameObject&)");
    return false;
  }
  return server_->AddPlayer(connection, player);
}

void NetworkManager::Kick(ConnectionId connection, const std::string& why) {
  if (server_) server_->Drop(connection, "kicked: " + why, DisconnectReason::Kicked);
}

void NetworkManager::DestroyPlayerForConnection(ConnectionId connection) {
  if (server_) server_->DestroyOwnedBy(connection);
}

NetworkIdentity* NetworkManager::FindObject(NetId id) const {
  if (server_) return server_->Find(id);
  if (client_) return client_->Find(id);
  return nullptr;
}

std::vector<NetworkIdentity*> NetworkManager::spawnedObjects() const {
  if (server_) return server_->objects();
  if (client_) return client_->objects();
  return {};
}

// ---------------------------------------------------------------- time

double NetworkManager::networkTime() const {
  // The server's clock is the reference, so its local time needs no estimate. Without a server or
  // client, local time is the fallback.
  if (server_) return localTime();
  if (client_) return client_->networkTime();
  return localTime();
}

double NetworkManager::rtt() const { return client_ ? client_->rtt() : 0.0; }

TransportStats NetworkManager::clientTransportStats() const {
  return client_ ? client_->transportStats() : TransportStats{};
}

NetworkConnection* NetworkManager::connection(ConnectionId id) const {
  return server_ ? server_->connection(id) : nullptr;
}

std::vector<NetworkConnection*> NetworkManager::connections() const {
  return server_ ? server_->connections() : std::vector<NetworkConnection*>{};
}

ConnectionId NetworkManager::clientConnectionId() const {
  // Holds as soon as StartHost returns, even while the local client is still waiting to join at
  // the next frame.
  if (localClient_) return kLocalConnection;
  return client_ ? client_->connectionId() : kNoConnection;
}

}  // namespace engine::net
