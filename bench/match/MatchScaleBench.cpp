// How the match server and its wire scale: fights of headless players on
// "warehouse" (12 and 62 players) and the desert fight of 100 bots and 12
// players with every vehicle driven, all over the in-memory network, which
// counts what ENet would send (IPv4, UDP and ENet headers included).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/support/AllocationCounter.h"
#include "bench/support/BenchFight.h"
#include "bench/support/BenchMain.h"
#include "bench/support/PerfRegion.h"
#include "engine/core/Log.h"
#include "engine/net/NetClient.h"
#include "engine/net/NetworkManager.h"

namespace {

struct ClientTotals {
  std::uint64_t bytes = 0;
  std::uint64_t datagrams = 0;
  std::uint64_t updates = 0;
};

ClientTotals SumClients(const bench::Fight& fight) {
  ClientTotals t;
  for (const auto& c : fight.clients) {
    const engine::net::TransportStats s = c.manager->clientTransportStats();
    t.bytes += s.bytesReceived;
    t.datagrams += s.packetsReceived;
    if (const auto* client = c.manager->client()) t.updates += client->remoteTransformUpdates();
  }
  return t;
}

struct FightFigures {
  double frameMs = 0;          // the server's mean frame
  double allocsPerFrame = 0;   // heap allocations in the server's frame
  double bytesPerUpdate = 0;   // a client's received bytes per remote transform update
  double datagramsPerS = 0;    // datagrams a client receives a second
  double clientKBps = 0;       // kilobytes a client receives a second
  int kills = 0;
};

// A fight whose server frames are timed one at a time, so that two fights
// can be measured alternately under the same conditions of the machine.
class TimedFight {
 public:
  // Plays `setup` until it runs and warms it up for `warmupFrames`.
  bool Start(const bench::FightSetup& setup, int warmupFrames, bool fillVehicles, std::string* error) {
    fillVehicles_ = fillVehicles;
    // TARNOVA_PERF_FIGHT=N narrows a profile to the fight of N clients.
    const char* only = std::getenv("TARNOVA_PERF_FIGHT");
    profiled_ = !only || std::atoi(only) == setup.clients;
    if (!fight_.Start(setup, error)) return false;
    for (int f = 0; f < warmupFrames; ++f) {
      if (fillVehicles_) fight_.FillVehicles();
      fight_.Step();
    }
    killsBefore_ = fight_.Kills();
    before_ = SumClients(fight_);
    return true;
  }

  // Times one server frame, then steps the clients outside the timing.
  void MeasureFrame() {
    if (fillVehicles_) fight_.FillVehicles();
    bench::ResetAllocations();
    bench::CountAllocations(true);
    if (profiled_) bench::PerfEnable();
    const auto start = std::chrono::steady_clock::now();
    fight_.server.world->Step(bench::kFightFrame);
    const auto end = std::chrono::steady_clock::now();
    if (profiled_) bench::PerfDisable();
    bench::CountAllocations(false);
    allocations_ += bench::Allocations();
    seconds_ += std::chrono::duration<double>(end - start).count();
    ++frames_;
    fight_.StepClients();
  }

  FightFigures Figures() const {
    FightFigures out;
    if (frames_ == 0) return out;
    const ClientTotals after = SumClients(fight_);
    const double simulated = frames_ * static_cast<double>(bench::kFightFrame);
    const double clients = std::max<std::size_t>(1, fight_.clients.size());
    out.frameMs = seconds_ * 1000.0 / frames_;
    out.allocsPerFrame = static_cast<double>(allocations_) / frames_;
    const auto updates = after.updates - before_.updates;
    out.bytesPerUpdate = updates ? static_cast<double>(after.bytes - before_.bytes) / static_cast<double>(updates) : 0;
    out.datagramsPerS = static_cast<double>(after.datagrams - before_.datagrams) / clients / simulated;
    out.clientKBps = static_cast<double>(after.bytes - before_.bytes) / clients / simulated / 1000.0;
    out.kills = fight_.Kills() - killsBefore_;
    return out;
  }

 private:
  bench::Fight fight_;
  bool fillVehicles_ = false;
  bool profiled_ = true;
  int killsBefore_ = 0;
  ClientTotals before_;
  double seconds_ = 0;
  std::uint64_t allocations_ = 0;
  int frames_ = 0;
};

constexpr int kWarmup = 600;   // everyone has met and the first kills are in
constexpr int kMeasured = 1200;

// The 62-player fight: wire figures, the frame per player and its
// allocations; the growth ratio against the 12-player fight on the same map.
void Match62(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  FightFigures f62, f12;
  std::string error;
  for (auto _ : state) {
    // The two fights run side by side and take turns a second at a time:
    // this machine's speed drifts over a run by up to two times, and timing
    // one fight after the other would put that drift into the ratio. Within
    // a turn each server frame follows its own clients' frames, as when the
    // fight runs alone.
    TimedFight big, small;
    if (!big.Start({.map = "warehouse", .clients = 62}, kWarmup, false, &error) ||
        !small.Start({.map = "warehouse", .clients = 12}, kWarmup, false, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    constexpr int kTurn = 60;
    for (int f = 0; f < kMeasured; f += kTurn) {
      for (int i = 0; i < kTurn; ++i) big.MeasureFrame();
      for (int i = 0; i < kTurn; ++i) small.MeasureFrame();
    }
    f62 = big.Figures();
    f12 = small.Figures();
  }
  state.counters["figure"] = f62.bytesPerUpdate;
  state.counters["kills62"] = f62.kills;
  state.counters["frame62_ms"] = f62.frameMs;
  state.counters["frame12_ms"] = f12.frameMs;
  state.counters["kills12"] = f12.kills;
  state.counters["client62_kBps"] = f62.clientKBps;
  state.SetLabel("B");
  bench::PrintFigure("net.match62_datagrams_per_s", f62.datagramsPerS, "1/s");
  bench::PrintFigure("server.match62_us_per_player", f62.frameMs * 1000.0 / 62, "us");
  bench::PrintFigure("server.match_growth_ratio", f12.frameMs > 0 ? f62.frameMs / (5.17 * f12.frameMs) : 0, "ratio");
  bench::PrintFigure("server.match62_allocs_per_frame", f62.allocsPerFrame, "allocs");
}

// 100 bots and 12 players on "desert", a bot in every vehicle: what a client
// receives a second.
void Desert112(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  FightFigures f;
  std::string error;
  for (auto _ : state) {
    TimedFight fight;
    if (!fight.Start({.map = "desert", .botsPerTeam = 50, .clients = 12}, kWarmup, true, &error)) {
      state.SkipWithError(error.c_str());
      return;
    }
    for (int f = 0; f < kMeasured; ++f) fight.MeasureFrame();
    f = fight.Figures();
  }
  state.counters["figure"] = f.clientKBps;
  state.counters["bytes_per_update"] = f.bytesPerUpdate;
  state.counters["datagrams_per_s"] = f.datagramsPerS;
  state.counters["frame_ms"] = f.frameMs;
  state.SetLabel("kB/s");
}

}  // namespace

BENCHMARK(Match62)->Name("net.match62_bytes_per_update")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(Desert112)->Name("net.desert112_client_kBps")->Iterations(1)->Unit(benchmark::kSecond);
