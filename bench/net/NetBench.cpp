// Cost of the soldier record on the wire, and what one client receives
// while 62 soldiers move and turn (ENet on 127.0.0.1, headers included).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <thread>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchMain.h"
#include "engine/core/Log.h"
#include "engine/net/NetServer.h"
#include "tests/support/NetFixture.h"
#include "tests/support/RawUdp.h"

namespace {

using namespace engine;
using namespace engine::net;
using netfixture::FixturePlayer;
using netfixture::FixtureSoldier;

// Encode plus decode of a full player state (the first sight of a soldier).
void FullState(benchmark::State& state) {
  World world;
  auto& source = world.CreateObject("a").AddComponent<FixturePlayer>();
  auto& target = world.CreateObject("b").AddComponent<FixturePlayer>();
  source.FillTypical();
  source.newGun = "mp5";
  NetWriter w;
  for (auto _ : state) {
    w.Clear();
    source.WriteFullState(w);
    NetReader r(w.bytes());
    benchmark::DoNotOptimize(target.ReadFullState(r));
  }
  state.counters["bytes"] = static_cast<double>(w.size());
}

// Encode plus decode of a typical delta: two fields changed.
void Delta(benchmark::State& state) {
  World world;
  auto& source = world.CreateObject("a").AddComponent<FixturePlayer>();
  auto& target = world.CreateObject("b").AddComponent<FixturePlayer>();
  source.FillTypical();
  NetWriter w;
  double health = 50;
  for (auto _ : state) {
    health = health > 90 ? 10 : health + 1;
    source.health = health;
    source.kills += 1;
    w.Clear();
    source.WriteDelta(w);
    source.ClearDirty();
    NetReader r(w.bytes());
    benchmark::DoNotOptimize(target.ReadDelta(r));
  }
  state.counters["bytes"] = static_cast<double>(w.size());
}

// A dedicated server world on 127.0.0.1 that makes a "Player" for each
// client, with the log silenced; net is nullptr when it did not start.
struct BenchServer {
  static WorldConfig Config() {
    WorldConfig c;
    c.name = "server";
    return c;
  }
  BenchServer() : world(Config()) {
    log.Silence();
    auto& m = world.CreateObject("Network").AddComponent<NetworkManager>();
    netfixture::RegisterTemplates(m);
    m.playerTemplate = "Player";
    m.networkPort = 0;
    m.listenAddress = "127.0.0.1";
    if (m.StartServer()) net = &m;
  }
  LogCapture log;
  World world;
  NetworkManager* net = nullptr;
};

// A dedicated server with 62 soldiers that all move and turn every frame;
// one of them is the measured client's own. Reports the server's outgoing
// kilobytes per second to that client at 30 transform updates a second.
void ClientBandwidth62(benchmark::State& state) {
  BenchServer bench;
  if (!bench.net) return state.SkipWithError("server did not start");
  World& server = bench.world;
  NetworkManager& serverNet = *bench.net;
  WorldConfig clientConfig;
  clientConfig.name = "client";
  World client(clientConfig);
  auto& clientNet = client.CreateObject("Network").AddComponent<NetworkManager>();
  netfixture::RegisterTemplates(clientNet);
  clientNet.networkAddress = "127.0.0.1";
  clientNet.networkPort = serverNet.boundPort();
  clientNet.StartClient();

  // 11 other players and 50 bots, all soldiers (position, body yaw, camera pitch).
  std::vector<GameObject*> soldiers;
  for (int i = 0; i < 61; ++i) {
    GameObject* s = serverNet.Instantiate("Player", Vec3(static_cast<float>(i), 0, 0));
    serverNet.Spawn(*s);
    soldiers.push_back(s);
  }
  const float dt = 1.0f / 60;
  auto move = [](GameObject& o, double t, int i) {
    const float phase = static_cast<float>(t) + static_cast<float>(i);
    o.transform().SetPosition(Vec3(40 * std::sin(phase * 0.3f), 1.5f, 40 * std::cos(phase * 0.2f)));
    o.transform().SetEulerAngles(Vec3(0, std::fmod(phase * 90.0f, 360.0f), 0));
    o.transform().Find("cameraHold")->SetLocalEulerAngles(Vec3(20 * std::sin(phase), 0, 0));
  };
  GameObject* own = nullptr;
  auto step = [&](int frames) {
    for (int f = 0; f < frames; ++f) {
      for (std::size_t i = 0; i < soldiers.size(); ++i) move(*soldiers[i], server.time().time, static_cast<int>(i));
      if (!own)
        for (NetworkIdentity* identity : clientNet.spawnedObjects())
          if (identity->isLocalPlayer()) own = &identity->gameObject();
      if (own) move(*own, client.time().time, 99);
      server.Step(dt);
      client.Step(dt);
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  };
  step(120);  // connect, receive every soldier, fill the buffers
  if (!own || clientNet.spawnedObjects().size() != 62) {
    state.SkipWithError("the client did not receive every soldier");
    return;
  }
  const int seconds = 5;
  double kBps = 0;
  for (auto _ : state) {
    const TransportStats before = serverNet.server()->transport()->stats();
    step(60 * seconds);
    const TransportStats after = serverNet.server()->transport()->stats();
    kBps = static_cast<double>(after.bytesSent - before.bytesSent) / seconds / 1000.0;
  }
  state.counters["figure"] = kBps;
  state.SetLabel("kB/s");
}

// A dedicated server with 12 players connected while another thread sends it
// 20,000 garbage datagrams a second: empty ones, random bytes, oversized
// ones and connection requests that are never followed up, from eight
// addresses. Frames run at 60 a second; reports the server's mean frame
// time. Every player must still be connected at the end.
void GarbageFlood20k(benchmark::State& state) {
  BenchServer bench;
  if (!bench.net) return state.SkipWithError("server did not start");
  World& server = bench.world;
  NetworkManager& serverNet = *bench.net;
  const std::uint16_t port = serverNet.boundPort();
  std::vector<std::unique_ptr<World>> clients;
  std::vector<NetworkManager*> clientNets;
  for (int i = 0; i < 12; ++i) {
    WorldConfig config;
    config.name = "client" + std::to_string(i + 1);
    clients.push_back(std::make_unique<World>(config));
    auto& net = clients.back()->CreateObject("Network").AddComponent<NetworkManager>();
    netfixture::RegisterTemplates(net);
    net.networkAddress = "127.0.0.1";
    net.networkPort = port;
    net.StartClient();
    clientNets.push_back(&net);
  }
  const float dt = 1.0f / 60;
  const auto frame = std::chrono::microseconds(16667);
  // Steps every world once at 60 frames a second; returns the server's frame time.
  auto step = [&] {
    const auto start = std::chrono::steady_clock::now();
    server.Step(dt);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    for (auto& c : clients) c->Step(dt);
    std::this_thread::sleep_until(start + frame);
    return ms;
  };
  auto allPlaying = [&] {
    for (NetworkManager* n : clientNets)
      if (!n->isClientConnected()) return false;
    return serverNet.connections().size() == clients.size();
  };
  for (int i = 0; i < 600 && !allPlaying(); ++i) step();
  if (!allPlaying()) {
    state.SkipWithError("the players did not join");
    return;
  }

  std::atomic<bool> stop{false};
  std::atomic<std::uint64_t> sent{0};
  std::thread attacker([&] {
    std::vector<std::unique_ptr<rawudp::Socket>> sockets;
    for (int i = 0; i < 8; ++i) sockets.push_back(std::make_unique<rawudp::Socket>("127.0.0." + std::to_string(2 + i)));
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(5000);
    const auto start = std::chrono::steady_clock::now();
    std::uint64_t n = 0;
    while (!stop) {
      const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      for (; n < 20000 * elapsed; ++n) {
        const rawudp::Socket& s = *sockets[n % sockets.size()];
        switch (n % 10) {
          case 0: case 1: case 2: case 3: s.SendTo(port, nullptr, 0); break;
          case 4: s.SendTo(port, bytes.data(), bytes.size()); break;
          case 5: s.SendTo(port, rawudp::ConnectRequest(static_cast<std::uint32_t>(n))); break;
          default:
            for (std::size_t b = 0; b < 64; ++b) bytes[b] = static_cast<std::uint8_t>(random());
            s.SendTo(port, bytes.data(), 1 + random() % 64);
        }
      }
      sent = n;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
  });
  double meanMs = 0;
  for (auto _ : state) {
    const int frames = 60 * 5;
    double total = 0;
    for (int f = 0; f < frames; ++f) total += step();
    meanMs = total / frames;
  }
  stop = true;
  attacker.join();
  if (!allPlaying()) {
    state.SkipWithError("a player lost its connection under the flood");
    return;
  }
  const TransportStats stats = serverNet.server()->transport()->stats();
  state.counters["sent"] = static_cast<double>(sent.load());
  state.counters["discarded"] = static_cast<double>(stats.datagramsDiscarded);
  state.counters["shed"] = static_cast<double>(stats.requestsShed);
  state.counters["figure"] = meanMs;
  state.SetLabel("ms");
}

// The network layer's steady send and receive on a dedicated server: 12
// clients over the in-memory network move their soldiers, 50 server-driven
// soldiers move, and fields change every frame. Reports heap allocations in
// the server's frame (the network's own, as the fixture's objects allocate
// nothing).
void ServerAllocations(benchmark::State& state) {
  LogCapture log;
  log.Silence();
  netfixture::Harness h(netfixture::Net::Memory);
  h.memory().SetConditions({.latency = 0.02, .jitter = 0.005, .loss = 0.02});
  if (!h.StartServer()) return state.SkipWithError("server did not start");
  std::vector<netfixture::Machine*> clients;
  for (int i = 0; i < 12; ++i) clients.push_back(&h.AddClient());
  std::vector<GameObject*> bots;
  for (int i = 0; i < 50; ++i) {
    bots.push_back(h.host().net->Instantiate("Crate", Vec3(static_cast<float>(i), 0, 0)));
    h.host().net->Spawn(*bots.back());
  }
  if (!h.RunUntil([&] {
        for (auto* c : clients)
          if (c->net->spawnedObjects().size() != 62) return false;
        return true;
      }))
    return state.SkipWithError("the clients did not receive every object");
  int frame = 0;
  auto step = [&](bool count) {
    const float t = static_cast<float>(frame++) * netfixture::Harness::kFrame;
    for (std::size_t i = 0; i < bots.size(); ++i) {
      const float phase = t + static_cast<float>(i);
      bots[i]->transform().SetPosition(Vec3(40 * std::sin(phase * 0.3f), 0, 40 * std::cos(phase * 0.2f)));
      bots[i]->GetComponent<FixtureSoldier>()->walkAnimationSpeed = std::fmod(phase, 2.0f);
    }
    for (std::size_t i = 0; i < clients.size(); ++i)
      if (FixturePlayer* own = netfixture::Harness::LocalPlayer(*clients[i]))
        own->transform().SetPosition(Vec3(static_cast<float>(i), 0, 5 * std::sin(t + static_cast<float>(i))));
    bench::ResetAllocations();
    bench::CountAllocations(count);
    h.host().world->Step(netfixture::Harness::kFrame);
    bench::CountAllocations(false);
    for (auto* c : clients) c->world->Step(netfixture::Harness::kFrame);
    return bench::Allocations();
  };
  for (int i = 0; i < 240; ++i) step(false);
  const int frames = 600;
  double perFrame = 0;
  for (auto _ : state) {
    std::uint64_t total = 0;
    for (int i = 0; i < frames; ++i) total += step(true);
    perFrame = static_cast<double>(total) / frames;
  }
  state.counters["figure"] = perFrame;
  state.SetLabel("allocs");
}

}  // namespace

BENCHMARK(FullState)->Name("net.full_state_us")->Unit(benchmark::kMicrosecond);
BENCHMARK(Delta)->Name("net.delta_us")->Unit(benchmark::kMicrosecond);
BENCHMARK(ClientBandwidth62)->Name("net.client_kBps_62")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ServerAllocations)->Name("net.server_allocs_per_frame")->Iterations(1);
BENCHMARK(GarbageFlood20k)->Name("net.garbage20k_frame_ms")->Iterations(1)->Unit(benchmark::kMillisecond);

TARNOVA_BENCH_MAIN()
