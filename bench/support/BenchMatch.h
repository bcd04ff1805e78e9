#pragma once
// Options of one machine of a benchmark match over the in-memory network:
// the dedicated server of `mapId` (a 1800 s game, any free port, then
// `serverSettings`) or a client. Header-only: the benchmarks that use it
// link the game libraries, the support library does not.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/net/MemoryNetwork.h"
#include "game/match/MatchWorld.h"
#include "game/match/MultiplayerManager.h"

namespace bench {

inline game::MatchWorldOptions MatchOptions(const std::string& name, bool isServer, const std::string& dataDir,
                                            std::vector<std::string> maps, const std::string& mapId,
                                            engine::net::MemoryNetwork& net,
                                            std::function<void(game::MultiplayerManager&)> serverSettings = {}) {
  game::MatchWorldOptions o;
  o.name = name;
  o.seed = isServer ? 1 : 1000 + name.size() * 31 + static_cast<std::uint64_t>(name.back());
  o.contentDir = TARNOVA_CONTENT_DIR;
  o.dataDir = dataDir + "/" + name;
  o.onlyMaps = std::move(maps);
  o.navigation = true;
  o.configure = [&net, isServer, mapId, serverSettings](game::MultiplayerManager& m) {
    m.UseMemoryNetwork(&net);
    if (!isServer) return;
    m.isDedicatedServer = true;
    m.mapId = mapId;
    m.gameTimer = 1800;
    m.networkPort = 0;
    if (serverSettings) serverSettings(m);
  };
  return o;
}

}  // namespace bench
