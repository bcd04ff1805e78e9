#include "apps/tarnova-server/HeadlessClients.h"

#include <chrono>
#include <filesystem>
#include <iostream>
#include <vector>

#include "apps/tarnova-server/RunLoop.h"
#include "engine/core/Log.h"
#include "game/match/MatchWorld.h"
#include "engine/net/NetworkManager.h"
#include "game/match/MultiplayerManager.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/soldier/HeadlessFighter.h"
#include "game/soldier/MultiplayerPlayer.h"

namespace server {

namespace fs = std::filesystem;

bool ParseHostPort(const std::string& text, std::string* host, int* port) {
  std::string h, p;
  if (!text.empty() && text.front() == '[') {
    const auto close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') return false;
    h = text.substr(1, close - 1);
    p = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    h = text.substr(0, colon);
    p = text.substr(colon + 1);
  }
  if (h.empty() || p.empty() || p.size() > 5) return false;
  int value = 0;
  for (char c : p) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return false;
  *host = h;
  *port = value;
  return true;
}

int RunHeadlessClients(const HeadlessClientOptions& o) {
  if (o.clients < 1 || o.clients > 64) {
    engine::Log::Error("--clients must be 1 to 64");
    return 1;
  }
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec) / ("tarnova-clients-" + std::to_string(::getpid()));
  std::vector<game::MatchWorld> clients;
  for (int i = 0; i < o.clients; ++i) {
    game::MatchWorldOptions wo;
    wo.name = "client" + std::to_string(i + 1);
    wo.seed = 1000 + static_cast<std::uint64_t>(i);
    wo.contentDir = o.contentDir;
    wo.dataDir = (temp / wo.name).string();
    // The players walk the navigation paths; their worlds share one set of meshes.
    wo.navigation = true;
    wo.navCacheDir = o.navCacheDir;
    wo.navProgressBar = i == 0;
    if (!clients.empty()) wo.navMeshes = clients.front().navMeshes;
    std::string error;
    game::MatchWorld c = game::MatchWorld::Make(wo, &error);
    if (!c.world) {
      engine::Log::Error(error);
      return 1;
    }
    // The loadout a new player's menu writes, and the player's name.
    c.prefs->SetString("name", "Player " + std::to_string(i + 1), false);
    // The player fights by itself.
    game::HeadlessFighter::Add(*c.world, *c.prefs, i);
    c.manager->networkAddress = o.host;
    c.manager->networkPort = static_cast<std::uint16_t>(o.port);
    clients.push_back(std::move(c));
  }

  InstallStopSignals();
  int status = 0;
  std::vector<bool> wasConnected(clients.size(), false);
  std::vector<bool> gone(clients.size(), false);
  std::vector<std::uint64_t> lastReceived(clients.size(), 0);
  double sinceReport = 0;
  // The players knock one after another, a quarter second apart, as people
  // do: a dozen connection requests at once from one address would be more
  // than a server answers from one address at a time.
  constexpr double kJoinSpacing = 0.25;
  std::size_t started = 0;
  double elapsed = 0;
  RunFrames(o.seconds, 60, [&](float dt, double realDt) {
    for (; started < clients.size() && elapsed >= kJoinSpacing * static_cast<double>(started); ++started)
      if (!clients[started].manager->StartClient()) {
        gone[started] = true;
        engine::Log::Error(clients[started].world->name() + ": cannot start");
        status = 1;
      }
    elapsed += dt;
    // Each player lives on its own: one that is refused ("the server is
    // full"), dropped or cut off leaves the others playing. The run ends
    // when every player is gone.
    std::size_t playing = clients.size() - started;
    for (size_t i = 0; i < started; ++i) {
      if (gone[i]) continue;
      game::MatchWorld& c = clients[i];
      c.world->Step(dt, realDt);
      const bool connected = c.manager->isClientConnected();
      if (connected) wasConnected[i] = true;
      if (c.manager->isClientActive() && (connected || !wasConnected[i])) {
        ++playing;
        continue;
      }
      gone[i] = true;
      const std::string why = c.manager->lastError().empty() ? "connection closed" : c.manager->lastError();
      // The server ending the match is the normal end of a run; a refusal, a
      // failed connection, a drop or a lost connection is an error.
      const engine::net::DisconnectReason reason = c.manager->lastDisconnectReason();
      if (wasConnected[i] && (reason == engine::net::DisconnectReason::ServerStopped ||
                              reason == engine::net::DisconnectReason::Left)) {
        engine::Log::Warning(c.world->name() + ": " + why);
      } else {
        engine::Log::Error(c.world->name() + ": " + why);
        status = 1;
      }
    }
    if (playing == 0) return false;
    sinceReport += dt;
    if (sinceReport >= 1.0) {
      for (size_t i = 0; i < started; ++i) {
        if (gone[i]) continue;
        game::MultiplayerPlayer* mine = game::MultiplayerPlayer::playerInstance(*clients[i].world);
        const std::uint64_t received = clients[i].manager->clientTransportStats().bytesReceived;
        std::cout << "Player " << (i + 1) << ": delay "
                  << static_cast<int>(clients[i].manager->rtt() * 1000.0) << " ms, "
                  << static_cast<std::uint64_t>(static_cast<double>(received - lastReceived[i]) / sinceReport)
                  << " B/s received" << (mine ? "" : " (joining)") << "\n";
        lastReceived[i] = received;
      }
      sinceReport = 0;
      std::cout.flush();
    }
    return true;
  });
  for (size_t i = 0; i < clients.size(); ++i) {
    if (i >= started || wasConnected[i] || gone[i] || StopRequested()) continue;
    engine::Log::Error(clients[i].world->name() + ": never connected to " + o.host + ":" + std::to_string(o.port));
    status = 1;
  }
  for (auto& c : clients) c.manager->StopClient();
  clients.clear();
  fs::remove_all(temp, ec);
  return status;
}

}  // namespace server
