#pragma once
// The network endpoint of one world: starts and stops the host (a server
// plus this machine's own client, which talks to the server without sockets
// and sees the server's own objects), a dedicated server, or a client. It is
// a component (a match server derives from it and overrides the callbacks)
// and a world system: it receives in OnFrameBegin, before any OnUpdate, and
// sends in OnFrameEnd.
//
//   auto& net = world.CreateObject("Network").AddComponent<MyManager>();
//   net.RegisterTemplate("Soldier", [](World& w) -> GameObject& { ... });
//   net.playerTemplate = "Soldier";
//   net.networkPort = 7777;              // 0 binds a free port (see boundPort())
//   net.StartHost();                     // or StartServer() / StartClient()
//
// On the server, Instantiate + Spawn (or AddPlayerForConnection) makes an
// object exist on every client, with its position, rotation, owner and full
// state; a client that joins later receives every object. Destroying a
// spawned object (World::Destroy) destroys it everywhere. A disconnecting
// client's objects are destroyed by the default OnServerDisconnect.
//
// Everything a machine receives is delivered in OnFrameBegin: commands and
// calls run there, fields change there. On a host, commands of its own
// client and calls to it travel the same way, a frame later, without
// sockets; the host's client sees the server's objects themselves.
//
// Handshake: the client sends its protocol fingerprint (NetProtocol.h); a
// server with another one refuses with a message (OnClientRefused,
// lastError()). Peers that
// send malformed messages are disconnected; unknown objects or calls and
// commands without authority are logged and ignored. A connection that has
// not said hello and asked for the world within handshakeTimeout is dropped.
// Every closed connection is logged with its reason, and a client the
// server drops is told why (lastError(), lastDisconnectReason()).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/MathTypes.h"
#include "engine/core/WorldSystem.h"
#include "engine/net/NetTypes.h"
#include "engine/net/Transport.h"

namespace engine::net {

class MemoryNetwork;
class NetClient;
class NetServer;
class NetworkConnection;
class NetworkIdentity;

class NetworkManager : public Component, public WorldSystem {
 public:
  using Factory = std::function<GameObject&(World&)>;

  NetworkManager();
  ~NetworkManager() override;

  // Settings, read at the next start.
  std::string networkAddress = "localhost";  // where a client connects
  std::string listenAddress;                 // "" = every interface
  std::uint16_t networkPort = kDefaultPort;
  int maxConnections = 16;
  std::string playerTemplate;          // made for each client by the default OnServerAddPlayer
  float transformSendRate = 30;        // send ticks per second: transforms, fields and calls go out together
  // What the server sends one client in transforms and everything else, bytes
  // a second. Reliable data always goes; transforms share what is left by
  // priority (near and in view first), and each moving object still reaches
  // every client at least once a second.
  int clientBytesPerSecond = 20000;
  float interpolationDelay = 0.1f;     // seconds remote transforms trail the newest update
  float handshakeTimeout = 5;          // seconds a new connection has to say hello and ask for the world
  float connectTimeout = 10;           // seconds a client waits for the server's welcome
  // Builds the match scene; StartHost, StartServer and StartClient call it
  // before the network starts, so the scene's objects exist on every machine.
  std::function<void(World&)> loadScene;
  // Use an in-memory network instead of UDP (tests, benchmarks); nullptr = UDP.
  void UseMemoryNetwork(MemoryNetwork* network) { memory_ = network; }

  bool StartHost();
  bool StartServer();
  bool StartClient();
  // Stops called from a callback or a command or call handler take effect
  // when the current receive or send ends.
  void StopHost();
  void StopServer();
  void StopClient();

  bool isServerActive() const { return server_ != nullptr; }
  // A client runs on this machine (a host's own client counts).
  bool isClientActive() const { return client_ != nullptr || localClient_; }
  bool isHost() const { return server_ != nullptr && localClient_; }
  // The client passed the handshake.
  bool isClientConnected() const;
  // The port a server listens on.
  std::uint16_t boundPort() const;
  // The protocol this endpoint speaks (NetProtocol::Fingerprint), fixed at
  // the last start; a peer with another one is refused at the handshake.
  std::uint32_t protocolFingerprint() const { return fingerprint_; }
  // Why the last start or connection failed or was refused ("" if none).
  const std::string& lastError() const { return lastError_; }
  // Why the server closed this client's accepted connection (TimedOut when
  // it stopped answering); meaningful once lastError() is set.
  DisconnectReason lastDisconnectReason() const { return lastDisconnectReason_; }

  // Templates of networked objects, by name; the same on every machine.
  void RegisterTemplate(const std::string& name, Factory factory);
  bool HasTemplate(const std::string& name) const;
  // Makes an object of a template (with a NetworkIdentity), not yet spawned.
  GameObject* Instantiate(const std::string& name, const Vec3& position = Vec3{0},
                          const Quat& rotation = Quat(1, 0, 0, 0));
  // Server: makes the object exist on every client; `owner` may send commands on it.
  bool Spawn(GameObject& object, ConnectionId owner = kNoConnection);
  // Server: binds `player` to the connection as its player (spawning it if needed).
  bool AddPlayerForConnection(ConnectionId connection, GameObject& player);
  // Server: removes a player's connection; the log and the player see why.
  void Kick(ConnectionId connection, const std::string& why);
  // Server: destroys every object the connection owns, on every machine.
  void DestroyPlayerForConnection(ConnectionId connection);
  // The spawned object with this id on this machine, or nullptr.
  NetworkIdentity* FindObject(NetId id) const;
  std::vector<NetworkIdentity*> spawnedObjects() const;

  // The server's clock as this machine estimates it (the server's own time on a server).
  double networkTime() const;
  // Smoothed two-way delay to the server, seconds (0 on the server itself).
  double rtt() const;
  // Traffic of this machine's client connection (zero without one).
  TransportStats clientTransportStats() const;
  NetworkConnection* connection(ConnectionId id) const;
  std::vector<NetworkConnection*> connections() const;
  // This client's connection id as the server numbered it.
  ConnectionId clientConnectionId() const;

  NetServer* server() const { return server_.get(); }
  NetClient* client() const { return client_.get(); }

  // Callbacks. Overrides that keep the default behaviour call the base.
  virtual void OnStartServer() {}
  virtual void OnStopServer() {}
  virtual void OnServerConnect(NetworkConnection& /*connection*/) {}
  // A client asks for its player: by default makes `playerTemplate` and binds it.
  virtual void OnServerAddPlayer(NetworkConnection& connection);
  // A client's connection closed: by default destroys its objects.
  virtual void OnServerDisconnect(NetworkConnection& connection);
  virtual void OnStartClient() {}
  virtual void OnStopClient() {}
  // Passed the handshake: by default asks for the world and a player.
  virtual void OnClientConnect();
  virtual void OnClientDisconnect() {}
  // The server refused this client; the message is for the player.
  virtual void OnClientRefused(const std::string& /*message*/) {}

  void OnCreate() override;
  void OnDestroy() override;
  void OnFrameBegin(World& world) override;
  void OnFrameEnd(World& world) override;

  // Used by NetServer and NetClient.
  const Factory* FindFactory(std::uint32_t templateId, std::string* name) const;
  double localTime() const;
  void ClientClosed(const std::string& error, bool refused);

 private:
  std::unique_ptr<Transport> Listen();
  std::unique_ptr<Transport> Connect();
  void RunRequestedStops();
  // While the server or client is at work, stopping them waits until it returns.
  struct Dispatching {
    explicit Dispatching(NetworkManager& m) : manager(m) { ++manager.dispatching_; }
    ~Dispatching() { --manager.dispatching_; }
    NetworkManager& manager;
  };
  int dispatching_ = 0;
  bool stopClientRequested_ = false;
  bool stopServerRequested_ = false;

  MemoryNetwork* memory_ = nullptr;
  std::unique_ptr<NetServer> server_;
  std::unique_ptr<NetClient> client_;
  bool localClient_ = false;
  bool localClientPending_ = false;
  bool stoppingClient_ = false;
  std::string lastError_;
  std::uint32_t fingerprint_ = 0;
  DisconnectReason lastDisconnectReason_ = DisconnectReason::TimedOut;
  struct Template {
    std::string name;
    Factory factory;
  };
  std::unordered_map<std::uint32_t, Template> templates_;
};

}  // namespace engine::net
