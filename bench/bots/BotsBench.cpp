// What bots cost the host: the dedicated server's frame on the desert map
// with 100 bots fighting, alone and with 12 headless players over the
// in-memory network; a simulated TDM on the village map with 16 bots (kills
// a minute, and the share of time bots want to move and do not); and the
// resident memory of the real server program with 100 bots.
#include <benchmark/benchmark.h>

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "bench/support/BenchFight.h"
#include "bench/support/BenchMain.h"
#include "bench/support/PerfRegion.h"
#include "bench/support/BenchMatch.h"
#include "engine/core/Log.h"
#include "engine/nav/NavAgent.h"
#include "engine/net/MemoryNetwork.h"
#include "game/bots/MultiplayerBot.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/HeadlessFighter.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/TankController.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = bench::kFightFrame;

using Match = bench::Fight;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One server frame, kept out of line so a profile can tell it from the
// clients' frames: its wall-clock seconds, and in `cpu` the seconds the
// thread ran (on a busy machine the two part).
[[gnu::noinline]] double TimedServerStep(Match& match, double* cpu) {
  const double cpuStart = ThreadCpuSeconds();
  bench::PerfEnable();
  const auto start = std::chrono::steady_clock::now();
  match.server.world->Step(kFrame);
  const auto end = std::chrono::steady_clock::now();
  bench::PerfDisable();
  *cpu = ThreadCpuSeconds() - cpuStart;
  return std::chrono::duration<double>(end - start).count();
}

// Times the server's frame (clients stepped outside the timing); the figure
// is the mean, with the median and the 99th percentile beside it.
void TimeServerFrames(benchmark::State& state, int clientCount) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  Match match;
  std::string error;
  if (!match.Start({.map = "desert", .botsPerTeam = 50, .difficulty = 1, .clients = clientCount}, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // The bots have met by now: the timed frames are of a fight, with a bot
  // in every vehicle (one that is destroyed is boarded again once it is back).
  for (int f = 0; f < 1200; ++f) {
    match.FillVehicles();
    match.Step();
  }
  const int killsBefore = match.Kills();
  std::vector<double> frames;
  double occupied = 0, cpuSeconds = 0;
  for (auto _ : state) {
    match.FillVehicles();
    occupied += match.OccupiedVehicles();
    double cpu = 0;
    const double seconds = TimedServerStep(match, &cpu);
    cpuSeconds += cpu;
    state.SetIterationTime(seconds);
    frames.push_back(seconds * 1000.0);
    for (auto& c : match.clients) c.world->Step(kFrame);
  }
  std::sort(frames.begin(), frames.end());
  double sum = 0;
  for (double f : frames) sum += f;
  state.counters["figure"] = frames.empty() ? 0 : sum / static_cast<double>(frames.size());
  state.counters["cpu_ms"] = frames.empty() ? 0 : cpuSeconds * 1000.0 / static_cast<double>(frames.size());
  state.counters["median_ms"] = frames.empty() ? 0 : frames[frames.size() / 2];
  state.counters["p99_ms"] = frames.empty() ? 0 : frames[frames.size() * 99 / 100];
  state.counters["kills"] = match.Kills() - killsBefore;
  state.counters["vehicles"] = static_cast<double>(match.Vehicles().size());
  state.counters["occupied_mean"] = frames.empty() ? 0 : occupied / static_cast<double>(frames.size());
  state.SetLabel("ms");
}

void Desert100(benchmark::State& state) { TimeServerFrames(state, 0); }
void Desert100Clients12(benchmark::State& state) { TimeServerFrames(state, 12); }

// A 3-minute TDM on the village map, 8 bots a team at the second of the
// four difficulties, stepped at 60 frames a second as fast as it runs.
// A bot counts as stuck in a frame when it is alive, its navigation agent
// has a path it is not told to stop on, and it moved slower than
// kStuckSpeed.
struct VillageResult {
  double killsPerMinute = 0;
  double stuckFraction = 0;
};

VillageResult RunVillage16(std::string* error) {
  constexpr float kStuckSpeed = 0.25f;  // m/s; bots walk at 3 and run at 5
  constexpr int kFrames = 180 * 60;
  VillageResult r;
  Match match;
  if (!match.Start({.map = "village", .botsPerTeam = 8, .difficulty = 1}, error)) return r;
  const int killsBefore = match.Kills();
  std::unordered_map<const game::MultiplayerBot*, engine::Vec3> last;
  double aliveSeconds = 0, stuckSeconds = 0;
  for (int f = 0; f < kFrames; ++f) {
    match.server.world->Step(kFrame);
    for (auto* b : match.Bots()) {
      const engine::Vec3 here = b->transform().position();
      auto it = last.find(b);
      const bool known = it != last.end();
      const engine::Vec3 before = known ? it->second : here;
      last[b] = here;
      if (!known || !b->AIStarted || !b->CanFight()) continue;
      aliveSeconds += kFrame;
      const engine::NavAgent* nav = b->navigator.get();
      const bool wantsToMove =
          nav && nav->enabled() && !nav->isStopped() && nav->hasPath() && !b->stopPathFinding;
      if (wantsToMove && engine::math::Distance(here, before) < kStuckSpeed * kFrame) stuckSeconds += kFrame;
    }
  }
  r.killsPerMinute = (match.Kills() - killsBefore) / 3.0;
  r.stuckFraction = aliveSeconds > 0 ? stuckSeconds / aliveSeconds : 0;
  return r;
}

void Village16KillsPerMin(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  std::string error;
  VillageResult r;
  for (auto _ : state) r = RunVillage16(&error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["figure"] = r.killsPerMinute;
  state.SetLabel("kills/min");
  // Measured in the same run; printed as a figure of its own.
  bench::PrintFigure("bots.stuck_fraction", r.stuckFraction, "share");
}

// Hard against easy: 3-minute TDMs on the village map, 8 bots a team, one
// team with the hardest difficulty's accuracy and the other with the
// easiest's (bots' shots at bots differ only in spread). The map favours
// one side, so every seed is played twice, the hard bots on either team.
// The figure is the hard bots' kills over the easy bots'; above 1, hard
// bots beat easy ones.
struct HardVersusEasy {
  int hardKills = 0;
  int easyKills = 0;
};

bool PlayHardVersusEasy(std::uint64_t seed, int hardTeam, HardVersusEasy* r, std::string* error) {
  constexpr int kFrames = 180 * 60;
  Match match;
  if (!match.Start({.map = "village", .botsPerTeam = 8, .difficulty = 1, .seed = seed}, error)) return false;
  const auto hard = game::MultiplayerBot::DifficultyFor(3, false);
  const auto easy = game::MultiplayerBot::DifficultyFor(0, false);
  std::unordered_map<const game::MultiplayerBot*, int> before;
  for (auto* b : match.Bots()) {
    const auto& d = b->team == hardTeam ? hard : easy;
    b->extraBulletSpread = d.extraBulletSpread;
    b->playerDamageMultiplier = d.playerDamageMultiplier;
    before[b] = b->kills;
  }
  for (int f = 0; f < kFrames; ++f) match.server.world->Step(kFrame);
  for (auto* b : match.Bots()) (b->team == hardTeam ? r->hardKills : r->easyKills) += b->kills - before[b];
  return true;
}

void VillageHardVersusEasy(benchmark::State& state) {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  std::string error;
  HardVersusEasy r;
  for (auto _ : state)
    for (std::uint64_t seed = 1; seed <= 3 && error.empty(); ++seed)
      for (int hardTeam = 0; hardTeam < 2 && error.empty(); ++hardTeam) PlayHardVersusEasy(seed, hardTeam, &r, &error);
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  state.counters["figure"] = static_cast<double>(r.hardKills) / std::max(1, r.easyKills);
  state.counters["hard_kills"] = r.hardKills;
  state.counters["easy_kills"] = r.easyKills;
  state.SetLabel("ratio");
}

// Resident memory (kB) of a running process, 0 when it cannot be read.
long ResidentKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

bool FileContains(const fs::path& path, const std::string& text) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str().find(text) != std::string::npos;
}

// The real server program with 50 bots a team on desert, on a free port and
// a data folder of its own: its resident memory after it has run 30 s past
// its start line.
void Desert100Rss(benchmark::State& state) {
  constexpr int kRunSeconds = 30;
  const fs::path dir = fs::temp_directory_path() / ("tarnova-bench-rss-" + std::to_string(getpid()));
  fs::create_directories(dir / "data");
  const fs::path logPath = dir / "server.log";
  double residentMb = 0, peakMb = 0;
  std::string error;
  for (auto _ : state) {
    const pid_t pid = fork();
    if (pid == 0) {
      FILE* log = std::fopen(logPath.c_str(), "w");
      if (log) {
        dup2(fileno(log), 1);
        dup2(fileno(log), 2);
      }
      const std::string dataDir = (dir / "data").string();
      execl(TARNOVA_SERVER_PROGRAM, TARNOVA_SERVER_PROGRAM, "--content", TARNOVA_CONTENT_DIR, "--map", "desert",
            "--blue-bots", "50", "--red-bots", "50", "--port", "0", "--data-dir", dataDir.c_str(), "--seconds",
            "600", static_cast<char*>(nullptr));
      _exit(127);
    }
    if (pid < 0) {
      error = "cannot start the server";
      break;
    }
    auto exited = [&] { return waitpid(pid, nullptr, WNOHANG) == pid; };
    bool gone = false;
    // The start line comes after the navigation mesh is read or built.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!(gone = exited()) && !FileContains(logPath, "dedicated server '") &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
    for (int i = 0; !gone && i < kRunSeconds * 2; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      if ((gone = exited())) break;
      residentMb = ResidentKb(pid) / 1024.0;
      peakMb = std::max(peakMb, residentMb);
    }
    if (gone) {
      error = "the server stopped early (see " + logPath.string() + ")";
      break;
    }
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
  }
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  state.counters["figure"] = residentMb;
  state.counters["peak_mb"] = peakMb;
  state.SetLabel("MB");
}

}  // namespace

BENCHMARK(Desert100)->Name("bots.desert100_frame_ms")->UseManualTime()->Iterations(1800)->Unit(benchmark::kMillisecond);
BENCHMARK(Desert100Clients12)
    ->Name("bots.desert100_12clients_frame_ms")
    ->UseManualTime()
    ->Iterations(1800)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Village16KillsPerMin)->Name("bots.village16_kills_per_min")->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(VillageHardVersusEasy)
    ->Name("bots.village_hard_vs_easy_kill_ratio")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK(Desert100Rss)->Name("bots.desert100_rss_mb")->Iterations(1)->Unit(benchmark::kSecond);

TARNOVA_BENCH_MAIN()
