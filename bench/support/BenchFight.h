#pragma once
// A whole match in one process for benchmarks: the dedicated server of a
// map with bots, and headless fighters joined over the in-memory network
// (which counts what ENet would put on the wire). Header-only, like
// BenchMatch.h: the benchmarks that use it link the game libraries.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "bench/support/BenchMatch.h"
#include "engine/net/MemoryNetwork.h"
#include "game/bots/MultiplayerBot.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/soldier/HeadlessFighter.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/TankController.h"

namespace bench {

inline constexpr float kFightFrame = 1.0f / 60.0f;

struct FightSetup {
  std::string map;
  int botsPerTeam = 0;
  int difficulty = 1;
  int clients = 0;
  std::uint64_t seed = 1;
};

struct Fight {
  std::string dataDir;
  engine::net::MemoryNetwork net;
  game::MatchWorld server;
  std::vector<game::MatchWorld> clients;

  Fight() = default;
  Fight(const Fight&) = delete;
  Fight& operator=(const Fight&) = delete;
  ~Fight() {
    clients.clear();
    server = {};
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }

  // Starts the host and the clients and steps until every player has joined
  // a running game and every bot thinks; false (with *error) otherwise.
  bool Start(const FightSetup& setup, std::string* error) {
    // Fights that run side by side keep their stores apart.
    static int started = 0;
    dataDir = (std::filesystem::temp_directory_path() /
               ("tarnova-bench-fight-" + std::to_string(getpid()) + "-" + std::to_string(started++)))
                  .string();
    const FightSetup s = setup;
    auto options = [&](const std::string& name, bool isServer) {
      return MatchOptions(name, isServer, dataDir, {s.map}, s.map, net, [s](game::MultiplayerManager& m) {
        m.blueBotCount = s.botsPerTeam;
        m.redBotCount = s.botsPerTeam;
        m.botDifficulty = s.difficulty;
        m.maxConnections = std::max(m.maxConnections, s.clients + 2);
      });
    };
    game::MatchWorldOptions serverOptions = options("server", true);
    serverOptions.seed = s.seed;
    server = game::MatchWorld::Make(serverOptions, error);
    if (!server.world) return false;
    if (!server.manager->StartServer()) {
      *error = "the server did not start";
      return false;
    }
    clients.reserve(static_cast<std::size_t>(s.clients));
    for (int i = 0; i < s.clients; ++i) {
      game::MatchWorldOptions o = options("client" + std::to_string(i), false);
      o.navMeshes = server.navMeshes;
      clients.push_back(game::MatchWorld::Make(o, error));
      game::MatchWorld& c = clients.back();
      if (!c.world) return false;
      game::HeadlessFighter::Add(*c.world, *c.prefs, i);
      c.manager->networkPort = server.manager->boundPort();
      c.manager->StartClient();
    }
    for (int f = 0; f < 3000; ++f) {
      Step();
      if (server.manager->gameStarted && static_cast<int>(server.manager->players.size()) == s.clients &&
          ActiveBots() == 2 * s.botsPerTeam)
        return true;
    }
    *error = "the match did not start with every bot and player";
    return false;
  }

  void StepClients() {
    for (auto& c : clients) c.world->Step(kFightFrame);
  }
  void Step() {
    server.world->Step(kFightFrame);
    StepClients();
  }

  std::vector<game::MultiplayerBot*> Bots() const {
    std::vector<game::MultiplayerBot*> out;
    for (const auto& b : server.manager->bots)
      if (auto* bot = dynamic_cast<game::MultiplayerBot*>(b.get())) out.push_back(bot);
    return out;
  }
  int ActiveBots() const {
    int n = 0;
    for (auto* b : Bots()) n += b->AIStarted ? 1 : 0;
    return n;
  }
  std::vector<game::TankController*> Vehicles() const { return server.world->FindComponents<game::TankController>(); }
  int OccupiedVehicles() const {
    int n = 0;
    for (auto* v : Vehicles()) n += v->IsOccupied() ? 1 : 0;
    return n;
  }
  // Seats a bot on foot in every vehicle that stands free (not wrecked), so
  // the map's tanks and plane are all driven as in a long match.
  void FillVehicles() {
    std::vector<game::MultiplayerBot*> walkers;
    for (auto* b : Bots())
      if (b->AIStarted && b->CanFight() && !b->inTank && !b->currentTank) walkers.push_back(b);
    for (auto* v : Vehicles()) {
      if (v->IsOccupied() || v->tankDead || walkers.empty()) continue;
      v->ServerGetInTank(walkers.back());
      walkers.pop_back();
    }
  }
  int Kills() const {
    int kills = 0;
    for (const auto& p : server.manager->players)
      if (p) kills += p->kills;
    for (auto* b : Bots()) kills += b->kills;
    return kills;
  }
};

}  // namespace bench
