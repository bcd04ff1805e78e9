/*
 * Builds and drives the worlds of a match test in one process. MakeMachine creates a world with
 * its own data directory and HUD, and the start functions turn it into a server, host or client. A
 * server or host has to be started before clients are added, because a client connects to the port
 * it bound. Step then advances the server and the clients in turn, and RunUntil repeats that until
 * a condition holds.
 */
#include "tests/game/match/MatchFixture.h"

#include "game/match/MatchWorld.h"
#include "tests/support/TestPaths.h"

namespace matchfixture {

MatchHarness::MatchHarness(MatchOptions options) : options_(std::move(options)) {
  tempRoot_ = testsupport::MakeTempDir("match");
}

MatchHarness::~MatchHarness() {
  // Clients go first so that their connections close before the server's.
  clients_.clear();
  server_.reset();
}

std::unique_ptr<Machine> MatchHarness::MakeMachine(const std::string& name, bool isServer) {
  game::MatchWorldOptions o;
  o.name = name;
  // Machines get the seeds 100, 101 and so on in order of creation, so a test repeats with the
  // same seeds.
  o.seed = 100 + static_cast<std::uint64_t>(machines_++);
  o.contentDir = testsupport::ContentDir();
  o.dataDir = tempRoot_ + "/" + name;
  o.onlyMaps = {"warehouse", "village"};
  o.physics = options_.mapWorld;
  o.navigation = options_.mapWorld && isServer;
  // Built once per test program and shared by its servers.
  static std::shared_ptr<engine::MapNavMeshes> meshes;
  if (o.navigation) {
    static const std::string cache = testsupport::MakeTempDir("navcache");
    o.navMeshes = meshes;
    o.navCacheDir = cache;
  }
  // Captures locals by reference, so it has to run before this function returns.
  o.configure = [&](game::MultiplayerManager& mm) {
    if (!options_.enet) mm.UseMemoryNetwork(&network_);
    if (!isServer) return;
    mm.isDedicatedServer = true;
    mm.mapId = options_.mapId;
    mm.gameMode = options_.gameMode;
    mm.gameTimer = options_.gameTimer;
    // Port 0 leaves the choice to the system; AddClient asks boundPort() for the result.
    mm.networkPort = 0;
    mm.listenAddress = "127.0.0.1";
  };
  std::string error;
  game::MatchWorld made = game::MatchWorld::Make(o, &error);
  if (!made.world) throw std::runtime_error(error);
  // The first server with navigation stores its meshes here, and later ones receive them through
  // the options.
  if (o.navigation && !meshes) meshes = made.navMeshes;
  auto m = std::make_unique<Machine>();
  m->world = std::move(made.world);
  m->manager = made.manager;
  m->prefs = made.prefs;
  m->registry = made.registry;
  m->navMeshes = made.navMeshes;
  // The world keeps a pointer to the HUD, so it is set once the Machine has its final place on the
  // heap.
  m->world->Set<game::PlayerHud>(&m->hud);
  return m;
}

bool MatchHarness::StartServer() {
  server_ = MakeMachine("server", true);
  return server_->manager->StartServer();
}

bool MatchHarness::StartHost() {
  server_ = MakeMachine("host", true);
  // Undoes the flag that MakeMachine sets for servers. This and the preferences must be in place
  // before StartHost, as the host's own player joins with them.
  server_->manager->isDedicatedServer = false;
  server_->prefs->SetString("gun1class0", "g36c");
  server_->prefs->SetString("gun2class0", "m1911");
  server_->prefs->SetString("name", "Host");
  return server_->manager->StartHost();
}

Machine& MatchHarness::AddClient(const std::string& name, const std::string& primary, const std::string& secondary) {
  auto m = MakeMachine("client" + std::to_string(clients_.size() + 1), false);
  game::MyPlayerPrefs& prefs = *m->prefs;
  prefs.SetString("gun1class0", primary);
  prefs.SetInt("attachment1class0", 1);
  prefs.SetInt("skin1class0", 2);
  prefs.SetString("gun2class0", secondary);
  prefs.SetInt("attachment2class0", 0);
  prefs.SetInt("skin2class0", 0);
  // An empty name stores nothing, which lets a test join as a player without a name.
  if (!name.empty()) prefs.SetString("name", name);
  m->manager->networkAddress = "127.0.0.1";
  m->manager->networkPort = server_->manager->boundPort();
  m->manager->StartClient();
  clients_.push_back(std::move(m));
  // The vector holds pointers, so this reference survives later additions and ends when the client
  // is removed.
  return *clients_.back();
}

void MatchHarness::RemoveClient(size_t i) {
  clients_.at(i)->manager->StopClient();
  // Clients behind the removed one move down by one index.
  clients_.erase(clients_.begin() + static_cast<std::ptrdiff_t>(i));
}

void MatchHarness::Step(int frames) {
  for (int f = 0; f < frames; ++f) {
    if (server_) server_->world->Step(dt);
    for (auto& c : clients_) c->world->Step(dt);
  }
}

bool MatchHarness::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int f = 0; f < maxFrames; ++f) {
    // Tests the condition before stepping, so one that already holds costs no frame; the check
    // after the loop covers the last step.
    if (done()) return true;
    Step();
  }
  return done();
}

std::vector<game::MultiplayerPlayer*> MatchHarness::ServerPlayers() {
  std::vector<game::MultiplayerPlayer*> out;
  // Handles that no longer lead to a player are skipped, so the result can be shorter than the
  // manager's list.
  for (const auto& h : server_->manager->players)
    if (auto* p = h.get()) out.push_back(p);
  return out;
}

}  // namespace matchfixture
