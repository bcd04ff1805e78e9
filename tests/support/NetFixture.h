/*
 * Runs a host and its clients as separate worlds inside one process and lets a test compare their
 * copies of the same objects. Harness starts the host first, because a joining client takes the
 * host's bound port at that moment, and then steps the worlds in turn on one thread. Commands and
 * calls on the fixture objects leave their arguments in plain fields, which the test reads through
 * Copy or LocalPlayer. ConnectAndSayHello goes around the client manager and yields a RawPeer that
 * sends hand-framed bytes over the same in-memory network.
 */
#pragma once
// Networked test objects and a harness of one host world and client worlds
// in one process, over the in-memory network or ENet on 127.0.0.1. Header
// only, so benchmarks and fuzz targets use the same objects.
//
// FixtureSoldier / FixturePlayer have the field layout of the game's soldier
// and player records (26 fields, then 5 more on the derived class), so
// sizes and costs measured on them are the game's.
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/World.h"
#include "engine/net/MemoryNetwork.h"
#include "engine/net/NetProtocol.h"
#include "engine/net/NetworkBehaviour.h"
#include "engine/net/NetworkConnection.h"
#include "engine/net/NetworkIdentity.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkTransform.h"
#include "engine/net/NetWriter.h"
#include "engine/net/PacketWriter.h"
#include "engine/net/Protocol.h"

namespace netfixture {

using engine::net::ConnectionId;

// A closed set of values as a command argument.
enum class FixtureMode : std::int32_t { Red = 0, Green = 1, Blue = 2 };

}  // namespace netfixture

// A specialization must be declared in a namespace that encloses engine::net, so netfixture is
// closed above and reopened below. It also has to precede the first use of the enum's traits.
template <>
struct engine::net::NetEnum<netfixture::FixtureMode> {
  static constexpr netfixture::FixtureMode first = netfixture::FixtureMode::Red,
                                           last = netfixture::FixtureMode::Blue;
};

namespace netfixture {

class FixtureSoldier : public engine::net::NetworkBehaviour {
 public:
  // Each field registers with its owner under a bit of its own. The numbers run from 0 to 25 here
  // and FixturePlayer goes on from 26, so a field added to this class would collide with the
  // derived ones unless those move up.
  SyncVar<bool> running{this, Bit{0}};
  SyncVar<bool> aiming{this, Bit{1}};
  SyncVar<bool> squatting{this, Bit{2}};
  SyncVar<bool> dying{this, Bit{3}};
  SyncVar<bool> inTank{this, Bit{4}};
  SyncVar<float> walkAnimationSpeed{this, Bit{5}};
  SyncVar<float> runAnimationSpeed{this, Bit{6}};
  SyncVar<double> health{this, Bit{7}, 100.0};
  SyncVar<int> kills{this, Bit{8}};
  SyncVar<int> deaths{this, Bit{9}};
  SyncVar<float> immunityTimer{this, Bit{10}};
  SyncVar<float> lastDamageTimer{this, Bit{11}};
  SyncVar<std::string> playerName{this, Bit{12}};
  SyncVar<std::string> currentGunId{this, Bit{13}};
  SyncVar<std::string> primaryGun{this, Bit{14}};
  SyncVar<std::string> secondaryGun{this, Bit{15}};
  SyncVar<int> currentAttachmentId{this, Bit{16}};
  SyncVar<int> currentSkinId{this, Bit{17}};
  SyncVar<int> primaryAttachment{this, Bit{18}};
  SyncVar<int> primarySkin{this, Bit{19}};
  SyncVar<int> secondaryAttachment{this, Bit{20}};
  SyncVar<int> secondarySkin{this, Bit{21}};
  SyncVar<int> currentPerk{this, Bit{22}};
  SyncVar<bool> initialized{this, Bit{23}};
  SyncVar<int> team{this, Bit{24}};
  SyncVar<FixtureSoldier*> currentTank{this, Bit{25}};

  // A command and a call of the same name as the derived class's, to show they differ.
  Command<> Poke{this, "Poke", [this] { ++pokes; }};
  int pokes = 0;

  // Fills every field with typical values.
  void FillTypical() {
    running = true;
    aiming = false;
    squatting = true;
    walkAnimationSpeed = 1.25f;
    health = 87.5;
    kills = 12;
    deaths = 3;
    immunityTimer = 1.5f;
    lastDamageTimer = 4.0f;
    playerName = "<color=#ff8800>Kestrel</color>";
    currentGunId = "ak47";
    primaryGun = "ak47";
    secondaryGun = "m1911";
    currentAttachmentId = 2;
    currentSkinId = 5;
    primaryAttachment = 2;
    primarySkin = 5;
    secondaryAttachment = 1;
    secondarySkin = 0;
    currentPerk = 7;
    initialized = true;
    team = 1;
  }
};

class FixturePlayer : public FixtureSoldier {
 public:
  SyncVar<int> newClass{this, Bit{26}, -1};
  SyncVar<int> newAttachment{this, Bit{27}};
  SyncVar<int> newSkin{this, Bit{28}};
  SyncVar<int> newPerk{this, Bit{29}};
  SyncVar<std::string> newGun{this, Bit{30}};

  Command<int> SetValue{this, "SetValue", &FixturePlayer::ServerSetValue};
  Command<float, double, bool, int, FixturePlayer*> Shoot{this, "Shoot", &FixturePlayer::ServerShoot};
  // The count matters beside the pointer: a call with a null target leaves lastTarget at its
  // initial nullptr, and only targetCalls shows that the handler ran.
  Command<FixtureSoldier*> Target{this, "Target", [this](FixtureSoldier* t) {
                                    targetCalls++;
                                    lastTarget = t;
                                  }};
  // Hides the base member of the same name. Poke on a FixturePlayer counts in playerPokes, while
  // FixtureSoldier::Poke, or Poke through a FixtureSoldier reference, counts in pokes.
  Command<> Poke{this, "Poke", [this] { ++playerPokes; }};
  Command<FixtureMode, engine::net::BoundedInt<0, 3>> Choose{this, "Choose",
                                                             [this](FixtureMode m, std::int32_t slot) {
                                                               lastMode = m;
                                                               lastSlot = slot;
                                                             }};
  Rpc<std::string, std::vector<std::string>> Announce{
      this, "Announce", [this](std::string text, std::vector<std::string> list) {
        announcements.push_back(text);
        lastList = std::move(list);
      }};
  Rpc<engine::Vec2, engine::Vec3, unsigned> Place{this, "Place", [this](engine::Vec2 a, engine::Vec3 b, unsigned u) {
                                                   lastVec2 = a;
                                                   lastVec3 = b;
                                                   lastUnsigned = u;
                                                 }};
  // Records the gun field as the call finds it.
  Rpc<> Respawn{this, "Respawn", [this] { gunAtRespawn = primaryGun.get(); }};
  Rpc<FixtureSoldier*> PointAt{this, "PointAt", [this](FixtureSoldier* t) {
                                 pointCalls++;
                                 lastPointed = t;
                               }};

  void ServerSetValue(int v) {
    // The plain field stays on the copy that ran the command, while kills is a SyncVar and carries
    // the same number to the other copies.
    value = v;
    kills = v;
  }
  void ServerShoot(float damage, double lag, bool aimed, int bullets, FixturePlayer* sender) {
    shots++;
    lastDamage = damage;
    lastLag = lag;
    lastAimed = aimed;
    lastBullets = bullets;
    lastSender = sender;
  }

  int value = 0;
  int playerPokes = 0;
  FixtureMode lastMode = FixtureMode::Red;
  // Starts outside the 0 to 3 range of Choose, so a received slot 0 differs from no call.
  std::int32_t lastSlot = -1;
  int shots = 0;
  float lastDamage = 0;
  double lastLag = 0;
  bool lastAimed = false;
  int lastBullets = 0;
  FixturePlayer* lastSender = nullptr;
  int targetCalls = 0;
  FixtureSoldier* lastTarget = nullptr;
  std::vector<std::string> announcements;
  std::vector<std::string> lastList;
  engine::Vec2 lastVec2{0};
  engine::Vec3 lastVec3{0};
  unsigned lastUnsigned = 0;
  int pointCalls = 0;
  FixtureSoldier* lastPointed = nullptr;
  std::string gunAtRespawn;
  int startClientCalls = 0;
  int startLocalPlayerCalls = 0;
  void OnStartClient() override { ++startClientCalls; }
  void OnStartLocalPlayer() override { ++startLocalPlayerCalls; }
};

// Being inline, this is initialized once per program however many sources include the header. The
// base class is declared before the derived one, and && skips the second declaration if the first
// returns false.
inline const bool kFixtureDeclared = engine::net::NetProtocol::Declare<FixtureSoldier>() &&
                                     engine::net::NetProtocol::Declare<FixturePlayer>();
// One framed message as a peer puts it on the wire, framed by the one writer.
inline std::vector<std::uint8_t> Frame(engine::net::MsgType type, const engine::net::NetWriter& body) {
  engine::net::PacketWriter packet;
  packet.Begin(type).WriteBytes(body.data(), body.size());
  packet.End();
  return packet.buffer().bytes();
}

// A player: soldier record, client-driven transform with a camera mount.
inline engine::GameObject& MakePlayer(engine::World& w) {
  engine::GameObject& o = w.CreateObject("Player");
  w.CreateObject("cameraHold", &o);
  o.AddComponent<FixturePlayer>();
  auto& nt = o.AddComponent<engine::net::NetworkTransform>();
  nt.clientAuthority = true;
  // Must match the name of the child created above, since the mount is found by this path.
  nt.pitchTargetPath = "cameraHold";
  return o;
}

// A server-driven object (a bot or a vehicle).
inline engine::GameObject& MakeCrate(engine::World& w) {
  engine::GameObject& o = w.CreateObject("Crate");
  o.AddComponent<FixtureSoldier>();
  o.AddComponent<engine::net::NetworkTransform>();
  return o;
}

// MakeMachine runs this for the host and the clients alike, so both sides know the same names.
// "Player" is also what Harness sets as the host's playerTemplate.
inline void RegisterTemplates(engine::net::NetworkManager& m) {
  m.RegisterTemplate("Player", MakePlayer);
  m.RegisterTemplate("Crate", MakeCrate);
}

// Records the callbacks.
class RecordingManager : public engine::net::NetworkManager {
 public:
  std::vector<ConnectionId> added, disconnected;
  std::vector<std::string> refusals;
  int startedClient = 0, stoppedClient = 0, startedServer = 0;
  void OnStartServer() override { ++startedServer; }
  void OnServerAddPlayer(engine::net::NetworkConnection& c) override {
    // The id is stored, not the connection, so the record can be read after the peer has gone. The
    // base call below must stay, because this override replaces the manager's own handling.
    added.push_back(c.id());
    NetworkManager::OnServerAddPlayer(c);
  }
  void OnServerDisconnect(engine::net::NetworkConnection& c) override {
    disconnected.push_back(c.id());
    NetworkManager::OnServerDisconnect(c);
  }
  void OnStartClient() override { ++startedClient; }
  void OnStopClient() override { ++stoppedClient; }
  void OnClientRefused(const std::string& message) override { refusals.push_back(message); }
};

enum class Net { Memory, Enet };

// The world owns the manager; net is only a pointer into it. Moving a Machine keeps net valid,
// because the World itself stays at its heap address.
struct Machine {
  std::unique_ptr<engine::World> world;
  RecordingManager* net = nullptr;
};

class Harness {
 public:
  static constexpr float kFrame = 1.0f / 60;

  explicit Harness(Net kind) : kind_(kind) {
    host_ = MakeMachine("host");
    host_.net->playerTemplate = "Player";
    if (kind_ == Net::Memory) {
      host_.net->networkPort = 7777;
    } else {
      // Port 0 lets the system pick a free one, so parallel runs do not clash; boundPort() then
      // tells the clients which it was. The in-memory case can use a fixed number because each
      // Harness has its own network.
      host_.net->networkPort = 0;
      host_.net->listenAddress = "127.0.0.1";
    }
  }

  bool StartHost() { return host_.net->StartHost(); }
  bool StartServer() { return host_.net->StartServer(); }

  Machine& host() { return host_; }
  Machine& client(std::size_t i) { return clients_.at(i); }
  engine::net::MemoryNetwork& memory() { return memory_; }

  // A new client world that starts connecting.
  Machine& AddClient() {
    // The size is read before the push, so client(0) is named "client1".
    clients_.push_back(MakeMachine("client" + std::to_string(clients_.size() + 1)));
    Machine& m = clients_.back();
    m.net->networkAddress = "127.0.0.1";
    m.net->networkPort = host_.net->boundPort();
    m.net->StartClient();
    return m;
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The host steps first, so what a client sends in one frame reaches the host's step in the
      // next frame at the earliest.
      host_.world->Step(kFrame);
      for (auto& c : clients_) c.world->Step(kFrame);
      // ENet packets pass through real sockets and need wall-clock time, not just simulated time.
      // The default 1200 frames of RunUntil simulate 20 seconds but sleep for only about 0.36
      // seconds.
      if (kind_ == Net::Enet) std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }

  // Checks before each step, so a condition that already holds costs no frame, and once more after
  // the last step. The predicate can therefore run maxFrames + 1 times, which matters when it has
  // side effects.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // The copy of the object with this id on a machine, or nullptr.
  template <class T>
  static T* Copy(Machine& m, engine::net::NetId id) {
    engine::net::NetworkIdentity* identity = m.net->FindObject(id);
    return identity ? identity->gameObject().GetComponent<T>() : nullptr;
  }
  // The player object of a machine's own client.
  static FixturePlayer* LocalPlayer(Machine& m) {
    // Finds nothing until the player object has spawned on this machine, so wait for it with
    // RunUntil after AddClient.
    for (auto* identity : m.net->spawnedObjects())
      if (identity->isLocalPlayer()) return identity->gameObject().GetComponent<FixturePlayer>();
    return nullptr;
  }

 private:
  Machine MakeMachine(const std::string& name) {
    Machine m;
    engine::WorldConfig config;
    config.name = name;
    m.world = std::make_unique<engine::World>(config);
    m.net = &m.world->CreateObject("Network").AddComponent<RecordingManager>();
    if (kind_ == Net::Memory) m.net->UseMemoryNetwork(&memory_);
    RegisterTemplates(*m.net);
    return m;
  }

  Net kind_;
  // Declared before the machines so that it is destroyed after them; their managers were given its
  // address.
  engine::net::MemoryNetwork memory_;
  Machine host_;
  std::deque<Machine> clients_;  // references stay valid as clients join
};

// A bare peer on the in-memory network that has said hello to the host
// with its fingerprint, for tests that speak the wire themselves; `server`
// stays 0 when it did not connect.
struct RawPeer {
  std::unique_ptr<engine::net::Transport> transport;
  engine::net::PeerId server = 0;
  void Send(const std::vector<std::uint8_t>& bytes, engine::net::Channel channel = engine::net::Channel::Reliable) {
    transport->Send(server, channel, bytes.data(), bytes.size());
  }
};

inline RawPeer ConnectAndSayHello(Harness& h) {
  RawPeer p;
  // The clock callback refers to the harness, so the peer must not outlive it.
  p.transport = h.memory().Connect(h.host().net->boundPort(), [&h] { return h.host().world->time().time; });
  engine::net::TransportEvent ev;
  // Each check takes at most one event from the transport and drops those of other types. The &&
  // stops at the connection event, so ev still holds it when the peer id is read below.
  if (!h.RunUntil([&] { return p.transport->Poll(ev) && ev.type == engine::net::TransportEvent::Type::Connected; }))
    return p;
  p.server = ev.peer;
  engine::net::NetWriter hello;
  hello.WriteU32(engine::net::kProtocolMagic);
  // Taken from the host itself, so it matches whatever types are declared. The hello is only sent
  // here; the host handles it once the caller steps again.
  hello.WriteU32(h.host().net->protocolFingerprint());
  p.Send(Frame(engine::net::MsgType::Hello, hello));
  return p;
}

}  // namespace netfixture
