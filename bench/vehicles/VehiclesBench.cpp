// Bots in vehicles on the desert map, on a dedicated server stepped at a
// fixed frame time: the kills made from vehicles in a 5-minute TDM with 20
// bots a team, and how long a bot-flown plane stays in the air.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchMain.h"
#include "bench/support/BenchMatch.h"
#include "engine/core/Log.h"
#include "engine/net/MemoryNetwork.h"
#include "game/bots/MultiplayerBot.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/vehicles/TankController.h"

namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;

struct DesertServer {
  std::string dataDir;
  engine::net::MemoryNetwork net;
  game::MatchWorld server;

  ~DesertServer() {
    server = {};
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }

  bool Start(int botsPerTeam, std::uint64_t seed, std::string* error) {
    dataDir = (fs::temp_directory_path() / ("tarnova-bench-vehicles-" + std::to_string(getpid()))).string();
    game::MatchWorldOptions o = bench::MatchOptions("server", true, dataDir, {"desert"}, "desert", net,
                                                    [botsPerTeam](game::MultiplayerManager& m) {
                                                      m.blueBotCount = botsPerTeam;
                                                      m.redBotCount = botsPerTeam;
                                                      m.botDifficulty = 1;  // normal
                                                    });
    o.seed = seed;
    server = game::MatchWorld::Make(o, error);
    if (!server.world) return false;
    if (!server.manager->StartServer()) {
      *error = "the server did not start";
      return false;
    }
    for (int f = 0; f < 60 * kFramesPerSecond; ++f) {
      server.world->Step(kFrame);
      const auto bots = Bots();
      if (server.manager->gameStarted && bots.size() == static_cast<size_t>(2 * botsPerTeam) &&
          std::all_of(bots.begin(), bots.end(), [](auto* b) { return b->AIStarted; }))
        return true;
    }
    *error = "the match did not start with every bot";
    return false;
  }

  std::vector<game::MultiplayerBot*> Bots() const {
    std::vector<game::MultiplayerBot*> out;
    for (const auto& b : server.manager->bots)
      if (auto* bot = dynamic_cast<game::MultiplayerBot*>(b.get())) out.push_back(bot);
    return out;
  }
};

// Five minutes of TDM: kills by soldiers seated in a vehicle, a minute.
void DesertBotMatch() {
  DesertServer d;
  std::string error;
  if (!d.Start(20, 1, &error)) {
    std::fprintf(stderr, "vehicles bench: %s\n", error.c_str());
    return;
  }
  std::vector<int> kills, seated;
  const auto bots = d.Bots();
  for (auto* b : bots) {
    kills.push_back(b->kills);
    seated.push_back(0);
  }
  int vehicleKills = 0, tankBoardings = 0, planeBoardings = 0, planeCrashes = 0, planesShotDown = 0;
  std::vector<bool> wrecked;
  for (int f = 0; f < 300 * kFramesPerSecond; ++f) {
    d.server.world->Step(kFrame);
    // A plane destroyed with health left crashed (or strayed); without, it was shot down.
    const auto& tanks = d.server.manager->tanks;
    wrecked.resize(tanks.size(), false);
    for (size_t i = 0; i < tanks.size(); ++i) {
      game::TankController* t = tanks[i].get();
      const bool dead = t && t->tankDead;
      if (dead && !wrecked[i] && t->IsPlane()) ++(t->health > 0 ? planeCrashes : planesShotDown);
      wrecked[i] = dead;
    }
    for (size_t i = 0; i < bots.size(); ++i) {
      game::MultiplayerBot* b = bots[i];
      game::TankController* tank = b->currentTank;
      const int seat = b->inTank && tank ? (tank->IsPlane() ? 2 : 1) : 0;
      if (seat != 0 && seated[i] == 0) ++(seat == 2 ? planeBoardings : tankBoardings);
      if (b->kills > kills[i] && (seat != 0 || seated[i] != 0)) vehicleKills += b->kills - kills[i];
      kills[i] = b->kills;
      seated[i] = seat;
    }
  }
  bench::PrintFigure("vehicles.desert_bot_kills_per_min", vehicleKills / 5.0, "kills/min");
  bench::PrintFigure("vehicles.desert_tank_boardings", tankBoardings, "boardings");
  bench::PrintFigure("vehicles.desert_plane_boardings", planeBoardings, "boardings");
  bench::PrintFigure("vehicles.desert_plane_crashes", planeCrashes, "crashes");
  bench::PrintFigure("vehicles.desert_planes_shot_down", planesShotDown, "planes");
}

// Ten seeded runs of a bot flying the plane for up to 120 s at enemies who
// do not shoot back: the median of the seconds until it crashes (or strays
// out of range and is blown up), and how many runs reach 60 s.
void PlaneFlights() {
  constexpr int kRuns = 10;
  constexpr float kCap = 120;
  std::vector<float> airborne;
  int over60 = 0;
  for (int run = 0; run < kRuns; ++run) {
    DesertServer d;
    std::string error;
    if (!d.Start(2, 11 + static_cast<std::uint64_t>(run), &error)) {
      std::fprintf(stderr, "vehicles bench: %s\n", error.c_str());
      return;
    }
    game::TankController* plane = nullptr;
    for (int f = 0; f < kFramesPerSecond && !plane; ++f) {
      d.server.world->Step(kFrame);
      for (const auto& h : d.server.manager->tanks)
        if (h && h->IsPlane() && !plane) plane = h.get();
    }
    game::MultiplayerBot* pilot = d.Bots().front();
    // The enemies stand still and hold their fire: only the flying can
    // bring the plane down.
    for (game::MultiplayerBot* b : d.Bots())
      if (b->team != pilot->team) b->stunned = true;
    if (!plane) {
      std::fprintf(stderr, "vehicles bench: desert has no plane\n");
      return;
    }
    plane->ServerGetInTank(pilot);
    float seconds = 0;
    while (seconds < kCap && pilot->inTank && !plane->tankDead) {
      d.server.world->Step(kFrame);
      seconds += kFrame;
    }
    std::fprintf(stderr, "plane run %d: %.1f s in the air\n", run, seconds);
    airborne.push_back(seconds);
    over60 += seconds >= 60 ? 1 : 0;
  }
  std::sort(airborne.begin(), airborne.end());
  bench::PrintFigure("vehicles.plane_crash_free_s", (airborne[kRuns / 2 - 1] + airborne[kRuns / 2]) / 2, "s");
  bench::PrintFigure("vehicles.plane_runs_over_60s", over60, "of 10");
}

}  // namespace

int main() {
  engine::Log::SetMinimumLevel(engine::LogLevel::Error);
  PlaneFlights();
  DesertBotMatch();
  return 0;
}
