// A host (server plus its own client) and client worlds in one process,
// over the in-memory network and over ENet on 127.0.0.1.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/support/NetFixture.h"

using namespace engine;
using namespace engine::net;
using namespace netfixture;

namespace {

class NetworkSession : public ::testing::TestWithParam<Net> {
 protected:
  NetworkSession() : h(GetParam()) { log.Silence(getenv("NET_TEST_LOG") == nullptr); }

  // Host plus n clients, every player spawned everywhere.
  void Start(int clients) {
    ASSERT_TRUE(h.StartHost());
    for (int i = 0; i < clients; ++i) h.AddClient();
    ASSERT_TRUE(h.RunUntil([&] { return PlayersEverywhere(clients + 1); }));
  }
  bool PlayersEverywhere(int players) {
    if (static_cast<int>(h.host().net->spawnedObjects().size()) < players) return false;
    for (int i = 0; i < static_cast<int>(clientsStarted()); ++i)
      if (static_cast<int>(h.client(i).net->spawnedObjects().size()) < players) return false;
    return true;
  }
  std::size_t clientsStarted() {
    std::size_t n = 0;
    while (true) {
      try {
        h.client(n);
      } catch (const std::out_of_range&) {
        return n;
      }
      ++n;
    }
  }
  // The server's object for a client's own player.
  FixturePlayer* ServerPlayerOf(Machine& client) {
    FixturePlayer* mine = Harness::LocalPlayer(client);
    return mine ? Harness::Copy<FixturePlayer>(h.host(), mine->netId()) : nullptr;
  }

  bool Logged(LogLevel level, const std::string& part) const {
    for (const LogLine& l : log.lines())
      if (l.level == level && l.text.find(part) != std::string::npos) return true;
    return false;
  }

  LogCapture log;
  Harness h;
};

TEST_P(NetworkSession, TwoClientsAndALateJoinerSeeASpawnedObjectWithItsFullState) {
  Start(2);
  Machine& host = h.host();
  GameObject* crate = host.net->Instantiate("Crate", Vec3(3, 1, -2), math::Euler(0, 90, 0));
  ASSERT_NE(crate, nullptr);
  auto& soldier = *crate->GetComponent<FixtureSoldier>();
  soldier.FillTypical();
  soldier.currentTank = Harness::LocalPlayer(host);  // a reference in the full state
  ASSERT_TRUE(host.net->Spawn(*crate));
  const NetId id = soldier.netId();
  ASSERT_NE(id, kNoNetId);

  auto sees = [&](Machine& m) { return Harness::Copy<FixtureSoldier>(m, id) != nullptr; };
  ASSERT_TRUE(h.RunUntil([&] { return sees(h.client(0)) && sees(h.client(1)); }));
  h.AddClient();  // joins after the spawn
  ASSERT_TRUE(h.RunUntil([&] { return sees(h.client(2)) && PlayersEverywhere(4); }));

  for (int i = 0; i < 3; ++i) {
    Machine& m = h.client(i);
    auto* copy = Harness::Copy<FixtureSoldier>(m, id);
    EXPECT_TRUE(copy->isClientOnly());
    EXPECT_FALSE(copy->hasAuthority());
    EXPECT_EQ(copy->playerName.get(), soldier.playerName.get());
    EXPECT_EQ(copy->health.get(), 87.5);
    EXPECT_EQ(copy->currentPerk.get(), 7);
    EXPECT_EQ(copy->secondaryGun.get(), "m1911");
    EXPECT_EQ(copy->currentTank.netId(), Harness::LocalPlayer(host)->netId());
    EXPECT_NE(copy->currentTank.get(), nullptr);  // resolves to this machine's copy
    EXPECT_EQ(&copy->currentTank.get()->gameObject().world(), m.world.get());
    EXPECT_NEAR(copy->transform().position().x, 3.0f, 1e-5f);
    EXPECT_NEAR(copy->transform().eulerAngles().y, 90.0f, 1e-3f);
    // Each client owns exactly its own player.
    FixturePlayer* own = Harness::LocalPlayer(m);
    ASSERT_NE(own, nullptr);
    EXPECT_TRUE(own->hasAuthority());
    EXPECT_EQ(own->startLocalPlayerCalls, 1);
    EXPECT_GE(own->startClientCalls, 1);
  }
  // The host's own client sees the server's object itself.
  EXPECT_TRUE(soldier.isServer());
  EXPECT_TRUE(soldier.isClient());
  EXPECT_EQ(host.net->added.size(), 4u);
}

TEST_P(NetworkSession, ChangedFieldsReachEveryClientAndCollapseBetweenSends) {
  Start(1);
  FixturePlayer* server = ServerPlayerOf(h.client(0));
  ASSERT_NE(server, nullptr);
  FixturePlayer* copy = Harness::LocalPlayer(h.client(0));
  for (int i = 1; i <= 5; ++i) server->kills = i;  // one frame, five values
  server->newGun = "mp5";
  ASSERT_TRUE(h.RunUntil([&] { return copy->kills.get() == 5 && copy->newGun.get() == "mp5"; }));
  EXPECT_EQ(server->dirtyMask(), 0u);
}

TEST_P(NetworkSession, CommandsRunOnlyFromTheOwningConnection) {
  Start(2);
  Machine& a = h.client(0);
  Machine& b = h.client(1);
  FixturePlayer* aOwn = Harness::LocalPlayer(a);
  FixturePlayer* bOnA = Harness::Copy<FixturePlayer>(a, Harness::LocalPlayer(b)->netId());
  ASSERT_NE(bOnA, nullptr);

  bOnA->SetValue(666);  // a's copy of b's player: a does not own it
  aOwn->SetValue(7);
  aOwn->Shoot(12.5f, 45.0, true, 8, aOwn);
  FixturePlayer* aOnServer = ServerPlayerOf(a);
  FixturePlayer* bOnServer = ServerPlayerOf(b);
  ASSERT_TRUE(h.RunUntil([&] { return aOnServer->shots == 1; }));
  h.Step(5);
  EXPECT_EQ(aOnServer->value, 7);
  EXPECT_EQ(bOnServer->value, 0);
  EXPECT_TRUE(Logged(LogLevel::Warning, "Command SetValue on object " + std::to_string(bOnA->netId())));
  EXPECT_TRUE(Logged(LogLevel::Warning, "which does not own it; dropped"));
  EXPECT_EQ(aOnServer->lastDamage, 12.5f);
  EXPECT_EQ(aOnServer->lastLag, 45.0);
  EXPECT_TRUE(aOnServer->lastAimed);
  EXPECT_EQ(aOnServer->lastBullets, 8);
  EXPECT_EQ(aOnServer->lastSender, aOnServer);  // the reference arrives as the server's copy
  // The change the command made comes back as a field.
  ASSERT_TRUE(h.RunUntil([&] { return aOwn->kills.get() == 7; }));
  // The connection that sent the stray command is still there.
  EXPECT_TRUE(a.net->isClientConnected());
}

TEST_P(NetworkSession, ACallReachesEveryClientIncludingTheOwnerAndTheHost) {
  Start(2);
  FixturePlayer* target = ServerPlayerOf(h.client(0));
  target->Announce("`joined the game`", {"a", "b"});
  target->Place(Vec2(1, 2), Vec3(3, 4, 5), 42u);
  const NetId id = target->netId();
  auto got = [&](Machine& m) {
    auto* p = Harness::Copy<FixturePlayer>(m, id);
    return p && p->announcements.size() == 1 && p->lastUnsigned == 42u;
  };
  ASSERT_TRUE(h.RunUntil([&] { return got(h.host()) && got(h.client(0)) && got(h.client(1)); }));
  auto* owner = Harness::Copy<FixturePlayer>(h.client(0), id);
  EXPECT_EQ(owner->announcements[0], "`joined the game`");
  EXPECT_EQ(owner->lastList, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(owner->lastVec3, Vec3(3, 4, 5));
  EXPECT_EQ(owner->lastVec2, Vec2(1, 2));
  h.Step(5);
  EXPECT_EQ(target->announcements.size(), 1u);  // once on the host, not twice
}

TEST_P(NetworkSession, ACallFindsTheFieldsTheServerChangedBeforeIt) {
  Start(1);
  FixturePlayer* server = ServerPlayerOf(h.client(0));
  FixturePlayer* copy = Harness::LocalPlayer(h.client(0));
  h.Step(10);                // the last field send is recent: the next waits for the interval
  server->primaryGun = "svd";  // then a call in the same frame
  server->Respawn();
  ASSERT_TRUE(h.RunUntil([&] { return !copy->gunAtRespawn.empty(); }));
  EXPECT_EQ(copy->gunAtRespawn, "svd");
}

TEST_P(NetworkSession, AReferenceToADestroyedObjectArrivesAsNone) {
  Start(1);
  Machine& host = h.host();
  GameObject* crate = host.net->Instantiate("Crate");
  host.net->Spawn(*crate);
  const NetId crateId = crate->GetComponent<FixtureSoldier>()->netId();
  FixturePlayer* server = ServerPlayerOf(h.client(0));
  FixturePlayer* own = Harness::LocalPlayer(h.client(0));
  server->currentTank = crate->GetComponent<FixtureSoldier>();
  // Named in a call in the frame it was spawned: it arrives as the client's copy.
  server->PointAt(crate->GetComponent<FixtureSoldier>());
  ASSERT_TRUE(h.RunUntil([&] { return own->currentTank.get() != nullptr && own->pointCalls == 1; }));
  EXPECT_EQ(own->lastPointed, Harness::Copy<FixtureSoldier>(h.client(0), crateId));
  EXPECT_NE(own->lastPointed, nullptr);

  // The client names the crate in a command while the server destroys it.
  own->Target(Harness::Copy<FixtureSoldier>(h.client(0), crateId));
  host.world->Destroy(*crate);
  ASSERT_TRUE(h.RunUntil([&] { return server->targetCalls == 1; }));
  EXPECT_EQ(server->lastTarget, nullptr);
  // The client's copy goes too, and the field now reads as none.
  ASSERT_TRUE(h.RunUntil([&] { return Harness::Copy<FixtureSoldier>(h.client(0), crateId) == nullptr; }));
  EXPECT_EQ(own->currentTank.get(), nullptr);
  // A call naming it after its destruction arrives as none too.
  server->PointAt(nullptr);
  ASSERT_TRUE(h.RunUntil([&] { return own->pointCalls == 2; }));
  EXPECT_EQ(own->lastPointed, nullptr);
}

TEST_P(NetworkSession, ADisconnectingClientIsReportedAndItsObjectsGoEverywhere) {
  Start(2);
  Machine& a = h.client(0);
  Machine& b = h.client(1);
  const NetId bPlayer = Harness::LocalPlayer(b)->netId();
  const ConnectionId bConnection = b.net->clientConnectionId();
  // An extra object b owns goes with it.
  GameObject* owned = h.host().net->Instantiate("Crate");
  h.host().net->Spawn(*owned, bConnection);
  const NetId ownedId = owned->GetComponent<FixtureSoldier>()->netId();
  ASSERT_TRUE(h.RunUntil([&] { return Harness::Copy<FixtureSoldier>(a, ownedId) != nullptr; }));

  b.net->StopClient();
  EXPECT_EQ(b.net->stoppedClient, 1);
  ASSERT_TRUE(h.RunUntil([&] { return !h.host().net->disconnected.empty(); }));
  EXPECT_EQ(h.host().net->disconnected, std::vector<ConnectionId>{bConnection});
  ASSERT_TRUE(h.RunUntil([&] {
    return !h.host().net->FindObject(bPlayer) && !a.net->FindObject(bPlayer) && !a.net->FindObject(ownedId);
  }));
  EXPECT_EQ(h.host().world->Find("Player") != nullptr, true);  // the others stay
  EXPECT_NE(Harness::LocalPlayer(a), nullptr);
}

TEST_P(NetworkSession, WhenTheHostStopsItsClientsAreToldAndLoseTheirCopies) {
  int scenes = 0;
  h.host().net->loadScene = [&](World&) { ++scenes; };
  Start(2);
  EXPECT_EQ(scenes, 1);
  h.host().net->StopHost();
  EXPECT_EQ(h.host().net->stoppedClient, 1);
  EXPECT_TRUE(h.host().net->spawnedObjects().empty());
  ASSERT_TRUE(h.RunUntil([&] { return !h.client(0).net->isClientActive() && !h.client(1).net->isClientActive(); }));
  h.Step();
  EXPECT_EQ(h.client(0).world->Find("Player"), nullptr);
  EXPECT_EQ(h.host().world->Find("Player"), nullptr);
  EXPECT_EQ(h.client(1).net->stoppedClient, 1);
  EXPECT_FALSE(h.client(1).net->lastError().empty());
}

TEST_P(NetworkSession, AFullServerRefusesTheNextClient) {
  h.host().net->maxConnections = 1;  // remote clients; the host's own does not count
  Start(1);
  Machine& late = h.AddClient();
  ASSERT_TRUE(h.RunUntil([&] { return !late.net->isClientActive(); }));
  ASSERT_EQ(late.net->refusals.size(), 1u);
  EXPECT_EQ(late.net->refusals[0], "The server is full.");
  EXPECT_TRUE(h.client(0).net->isClientConnected());
}

TEST_P(NetworkSession, AClientWithNoServerGivesUpWithAMessage) {
  ASSERT_TRUE(h.StartServer());
  const std::uint16_t port = h.host().net->boundPort();
  h.host().net->StopServer();
  Machine& lonely = h.AddClient();
  lonely.net->networkPort = port;  // nothing listens there any more
  lonely.net->StopClient();
  lonely.net->StartClient();
  ASSERT_TRUE(h.RunUntil([&] { return !lonely.net->isClientActive(); }, 1000));
  EXPECT_NE(lonely.net->lastError().find("Could not connect"), std::string::npos) << lonely.net->lastError();
  EXPECT_EQ(lonely.net->stoppedClient, 2);
}

namespace {
class QuitOnJoin : public RecordingManager {
 public:
  void OnClientConnect() override {
    RecordingManager::OnClientConnect();
    StopClient();  // from inside the client's own receive
  }
  void OnServerAddPlayer(NetworkConnection& c) override {
    RecordingManager::OnServerAddPlayer(c);
    if (c.id() != kLocalConnection) StopServer();  // from inside the server's receive
  }
};
}  // namespace

TEST_P(NetworkSession, StoppingFromACallbackWaitsForTheFrameToFinish) {
  World clientWorld;
  auto& quitter = clientWorld.CreateObject("Network").AddComponent<QuitOnJoin>();
  World serverWorld;
  auto& server = serverWorld.CreateObject("Network").AddComponent<QuitOnJoin>();
  for (NetworkManager* m : {static_cast<NetworkManager*>(&quitter), static_cast<NetworkManager*>(&server)}) {
    RegisterTemplates(*m);
    if (GetParam() == Net::Memory) m->UseMemoryNetwork(&h.memory());
    m->networkAddress = "127.0.0.1";
  }
  server.playerTemplate = "Player";
  server.networkPort = GetParam() == Net::Memory ? 7777 : 0;
  ASSERT_TRUE(server.StartServer());
  quitter.networkPort = server.boundPort();
  ASSERT_TRUE(quitter.StartClient());
  auto step = [&] {
    serverWorld.Step(Harness::kFrame);
    clientWorld.Step(Harness::kFrame);
    if (GetParam() == Net::Enet) std::this_thread::sleep_for(std::chrono::microseconds(300));
  };
  for (int i = 0; i < 600 && quitter.isClientActive(); ++i) step();
  EXPECT_FALSE(quitter.isClientActive());
  EXPECT_EQ(quitter.stoppedClient, 1);
  // The server's own stop, asked for while it added a player, happens too.
  World joinerWorld;
  auto& joiner = joinerWorld.CreateObject("Network").AddComponent<RecordingManager>();
  RegisterTemplates(joiner);
  if (GetParam() == Net::Memory) joiner.UseMemoryNetwork(&h.memory());
  joiner.networkAddress = "127.0.0.1";
  joiner.networkPort = server.boundPort();
  ASSERT_TRUE(joiner.StartClient());
  for (int i = 0; i < 600 && (server.isServerActive() || joiner.isClientActive()); ++i) {
    step();
    joinerWorld.Step(Harness::kFrame);
  }
  EXPECT_FALSE(server.isServerActive());
  EXPECT_FALSE(joiner.isClientActive());
}

// Long texts (the boards) travel deflated in one stream across calls; a
// client that joins later follows from its first call on, and each text
// that repeats the last costs a small part of its length.
TEST_P(NetworkSession, LongCallsTravelDeflatedAndALateJoinerFollows) {
  Start(1);
  Machine& early = h.client(0);
  FixturePlayer* target = ServerPlayerOf(early);
  ASSERT_NE(target, nullptr);
  auto board = [](int round) {
    std::string text;
    for (int row = 0; row < 30; ++row)
      text += "<color=#ff8800>Player " + std::to_string(row) + "</color>\t" + std::to_string(row * 3 + round) + "\t" +
              std::to_string(row % 7) + "\n";
    return text;
  };
  std::vector<std::string> sent;
  std::size_t textBytes = 0;
  const TransportStats before = early.net->clientTransportStats();
  for (int round = 0; round < 10; ++round) {
    if (round == 5) {
      h.AddClient();
      ASSERT_TRUE(h.RunUntil([&] { return PlayersEverywhere(3); }));
    }
    sent.push_back(board(round));
    textBytes += sent.back().size();
    target->Announce(sent.back(), {"x"});
    h.Step(3);
  }
  FixturePlayer* late = Harness::Copy<FixturePlayer>(h.client(1), target->netId());
  ASSERT_NE(late, nullptr);
  ASSERT_TRUE(h.RunUntil([&] {
    return Harness::LocalPlayer(early)->announcements.size() == sent.size() && late->announcements.size() == 5;
  }));
  EXPECT_EQ(Harness::LocalPlayer(early)->announcements, sent);
  EXPECT_EQ(late->announcements, std::vector<std::string>(sent.begin() + 5, sent.end()));
  // Everything the early client received meanwhile, the late joiner's spawn
  // included. Over real sockets the count also holds the transport's own
  // keep-alives for however long the machine took, so it is checked on the
  // in-memory network, which counts the same datagrams frame by frame.
  const TransportStats after = early.net->clientTransportStats();
  if (GetParam() == Net::Memory) {
    EXPECT_LT(after.bytesReceived - before.bytesReceived, textBytes / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, NetworkSession, ::testing::Values(Net::Memory, Net::Enet),
                         [](const auto& info) { return info.param == Net::Memory ? "Memory" : "Enet"; });

}  // namespace
