// Cost of a dedicated match server's frame with idle players connected, of
// its frame on the village map with players fighting, and of encoding the
// full state of a full match of soldiers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/BenchMatch.h"
#include "engine/core/Log.h"
#include "engine/net/MemoryNetwork.h"
#include "engine/net/NetWriter.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/soldier/HeadlessFighter.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierFactory.h"
#include "game/world/SceneCatalog.h"

namespace {

// One computer of the match. The manager is a component inside the world, so the pointer is valid
// only as long as the world is.
struct Machine {
  std::unique_ptr<engine::World> world;
  game::MultiplayerManager* manager = nullptr;
};

// Puts together a minimal server or client by hand: preferences, a manager on the shared network,
// the soldier template and the scenes. The caller decides the role afterwards, by StartServer or
// StartClient. The network must outlive the machine, because the manager gets only its address.
Machine MakeMachine(const std::string& name, engine::net::MemoryNetwork& net, const std::string& dataDir) {
  Machine m;
  engine::WorldConfig config;
  config.name = name;
  m.world = std::make_unique<engine::World>(config);
  engine::World& w = *m.world;
  {
    engine::World::CreationScope scope(w);
    // A folder per machine name keeps the clients from reading and writing each other's
    // preferences.
    w.CreateObject("Prefs").AddComponent<game::MyPlayerPrefs>().dataFolder = dataDir + "/" + name;
  }
  {
    engine::World::CreationScope scope(w);
    m.manager = &w.CreateObject("NetworkManager").AddComponent<game::MultiplayerManager>();
  }
  m.manager->UseMemoryNetwork(&net);
  // Registered on servers and clients alike, as each side has to be able to create the soldiers in
  // its own world.
  m.manager->RegisterTemplate(game::SoldierFactory::kPlayerTemplate, game::SoldierFactory::CreatePlayer);
  m.manager->playerTemplate = game::SoldierFactory::kPlayerTemplate;
  game::SceneCatalogOptions options;
  options.contentDir = TARNOVA_CONTENT_DIR;
  options.onlyMaps = {"warehouse", "village"};
  std::string error;
  if (!game::SceneCatalog::Build(w, options, &error)) engine::Log::Error(error);
  return m;
}

// The server's frame with 12 connected players who do nothing: clock,
// position histories and the network's own work.
void ServerFrame12Idle(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  const std::string dataDir = (std::filesystem::temp_directory_path() / "tarnova-bench-match").string();
  engine::net::MemoryNetwork net;
  Machine server = MakeMachine("server", net, dataDir);
  server.manager->isDedicatedServer = true;
  server.manager->mapId = "warehouse";
  server.manager->networkPort = 0;
  server.manager->StartServer();
  // Growing the vector moves the machines, but their worlds stay where they are on the heap, so
  // the manager pointers remain valid.
  std::vector<Machine> clients;
  for (int i = 0; i < 12; ++i) {
    clients.push_back(MakeMachine("client" + std::to_string(i), net, dataDir));
    auto* prefs = game::MyPlayerPrefs::instance(*clients.back().world);
    // The weapons are stored before StartClient, so they are there when the player joins.
    prefs->SetString("gun1class0", "ak47", false);
    prefs->SetString("gun2class0", "m1911", false);
    clients.back().manager->networkPort = server.manager->boundPort();
    clients.back().manager->StartClient();
  }
  const float dt = 1.0f / 60.0f;
  // 600 frames are ten seconds of game time.
  for (int f = 0; f < 600; ++f) {  // everyone joined and the first game running
    server.world->Step(dt);
    for (auto& c : clients) c.world->Step(dt);
  }
  if (server.manager->players.size() != 12) state.SkipWithError("not every client joined");
  for (auto _ : state) {
    // Only the server's step lies between the clock readings. The clients are stepped afterwards
    // so that they stay connected and keep the traffic going.
    const auto start = std::chrono::steady_clock::now();
    server.world->Step(dt);
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    for (auto& c : clients) c.world->Step(dt);
  }
  // The clients are destroyed before the folder holding their preferences is removed.
  clients.clear();
  std::filesystem::remove_all(dataDir);
}

// The server's frame on the village map (its colliders and navigation in
// place) with 12 headless players fighting over the in-memory network: the
// median of the timed frames.
void ServerFrameVillage12(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  const std::string dataDir = (std::filesystem::temp_directory_path() / "tarnova-bench-village").string();
  engine::net::MemoryNetwork net;
  // Server and clients take the same maps and the same network from here and differ only in name
  // and role.
  auto options = [&](const std::string& name, bool isServer) {
    return bench::MatchOptions(name, isServer, dataDir, {"village", "warehouse"}, "village", net);
  };
  std::string error;
  game::MatchWorld server = game::MatchWorld::Make(options("server", true), &error);
  if (!server.world) {
    state.SkipWithError(error.c_str());
    return;
  }
  server.manager->StartServer();
  std::vector<game::MatchWorld> clients;
  for (int i = 0; i < 12; ++i) {
    game::MatchWorldOptions o = options("client" + std::to_string(i), false);
    // All clients get the server's navigation meshes, so that one set serves every world.
    o.navMeshes = server.navMeshes;
    clients.push_back(game::MatchWorld::Make(o, &error));
    game::MatchWorld& c = clients.back();
    game::HeadlessFighter::Add(*c.world, *c.prefs, i);
    c.manager->networkPort = server.manager->boundPort();
    c.manager->StartClient();
  }
  const float dt = 1.0f / 60.0f;
  auto stepClients = [&] {
    for (auto& c : clients) c.world->Step(dt);
  };
  // 900 frames are fifteen seconds of game time. The check after the loop wants both all 12
  // players and a started game, since a waiting server would have far less to do.
  for (int f = 0; f < 900; ++f) {  // everyone joined and the first game running
    server.world->Step(dt);
    stepClients();
  }
  if (server.manager->players.size() != 12 || !server.manager->gameStarted)
    state.SkipWithError("not every client joined a running game");
  std::vector<double> frames;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    server.world->Step(dt);
    const auto end = std::chrono::steady_clock::now();
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    // Kept in milliseconds, the unit given in the label below, while SetIterationTime takes
    // seconds.
    frames.push_back(seconds * 1000.0);
    stepClients();
  }
  int kills = 0;
  for (const auto& p : server.manager->players)
    if (p) kills += p->kills;
  std::sort(frames.begin(), frames.end());
  // Sorting puts the median in the middle: of 3,600 frames it takes index 1800, the upper of the
  // two middle ones.
  state.counters["figure"] = frames.empty() ? 0 : frames[frames.size() / 2];
  // Reported beside the time as a sign that the players really fought.
  state.counters["kills"] = kills;
  state.SetLabel("ms");
  clients.clear();
  std::filesystem::remove_all(dataDir);
}

// Encoding the full state of 62 player soldiers (a client's first sight of
// a full match).
void FullState62(benchmark::State& state) {
  engine::World world;
  std::vector<game::MultiplayerPlayer*> soldiers;
  for (int i = 0; i < 62; ++i) {
    auto* p = game::SoldierFactory::CreatePlayer(world).GetComponent<game::MultiplayerPlayer>();
    p->playerName = "Soldier " + std::to_string(i);
    p->currentGunId = "ak47";
    p->primaryGun = "ak47";
    p->secondaryGun = "m1911";
    p->health = 100;
    p->kills = i % 7;
    p->team = i % 2;
    p->initialized = true;
    soldiers.push_back(p);
  }
  engine::net::NetWriter w;
  for (auto _ : state) {
    // Emptied every time, so each iteration writes one full match and the size read after the loop
    // is that of a single pass.
    w.Clear();
    for (auto* p : soldiers) p->WriteFullState(w);
    benchmark::DoNotOptimize(w.data());
  }
  state.counters["bytes"] = static_cast<double>(w.size());
}

}  // namespace

BENCHMARK(ServerFrame12Idle)->Name("server.frame_12idle_ms")->UseManualTime()->Unit(benchmark::kMillisecond);
// The fixed count makes every run cover the same length of fighting, 3,600 frames or one minute of
// game time, whatever the speed of the computer.
BENCHMARK(ServerFrameVillage12)
    ->Name("server.frame_village_12_ms")
    ->UseManualTime()
    ->Iterations(3600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FullState62)->Name("net.state62_us")->Unit(benchmark::kMicrosecond);

TARNOVA_BENCH_MAIN()
