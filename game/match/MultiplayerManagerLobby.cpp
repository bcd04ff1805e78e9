// The dedicated server's announcement to the lobby.
#include <chrono>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/lobby/LobbyClient.h"
#include "game/match/MultiplayerManager.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/world/types/GameMode.h"

namespace game {

using engine::Log;

namespace {
// The failure message in ShowServerListing spells out this interval as text, so change both
// together.
constexpr float kAnnounceInterval = 10;
}

// Handles of destroyed objects are not counted. Three players and ten bots make 13 in TDM, but 3
// in survival.
std::int32_t MultiplayerManager::LobbyPlayerCount() const {
  std::int32_t count = 0;
  for (const auto& p : players)
    if (p) ++count;
  if (gameMode != ToInt(GameMode::Survival))
    for (const auto& b : bots)
      if (b) ++count;
  return count;
}

void MultiplayerManager::StartLobbyAnnouncement() {
  if (lobbyHost.empty()) {
    Log::Once(world(), engine::LogLevel::Info, "lobby announcement: off");
    return;
  }
  StartRoutine(ShowServerListing());
}

engine::Routine MultiplayerManager::ShowServerListing() {
  // The lobby's host and port are read once, when the routine starts; the server's own details are
  // read afresh for every announcement.
  LobbyClient lobby(world(), lobbyHost, lobbyPort);
  const std::string where = lobbyHost + ":" + std::to_string(lobbyPort);
  bool failing = false;
  struct Answer {
    bool done = false;
    int status = 0;
    std::string text;
  };
  // Shared with the callback, which may still arrive after the routine was stopped in mid-request;
  // its copy keeps the memory alive.
  auto answer = std::make_shared<Answer>();
  for (;;) {
    ServerInformation s;
    s.address = serverIPAddress;
    s.serverName = serverName;
    // A server started on any free port announces the one it got.
    s.port = serverPort > 0 ? serverPort : static_cast<std::int32_t>(boundPort());
    s.gameMode = gameMode;
    s.mapId = mapId;
    s.currentPlayers = LobbyPlayerCount();
    using namespace std::chrono;
    const auto now = static_cast<std::int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
    *answer = Answer{};
    lobby.AddServer(s, now, [answer](int status, const std::string& text) {
      *answer = {true, status, text};
    });
    while (!answer->done) co_await engine::NextFrame{};
    // One line when announcing starts failing and one when it works again.
    if (answer->status != 200 && !failing) {
      // Answers of 200, 500, 500, 200 log two lines: one at the first 500 and one at the last 200.
      failing = true;
      Log::Info("lobby announcement to " + where + " failed (tried again every 10 s): " +
                   (answer->status ? std::to_string(answer->status) + " " : std::string()) + answer->text.substr(0, 200));
    } else if (answer->status == 200 && failing) {
      failing = false;
      Log::Info("lobby announcement to " + where + " works again");
    }
    // The wait begins after the answer, so requests never overlap and a slow lobby stretches the
    // interval.
    co_await engine::WaitSeconds{kAnnounceInterval};
  }
}

}  // namespace game
