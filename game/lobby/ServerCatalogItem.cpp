/*
 * Turns a server record into the texts of one browser row and starts the join.
 * SetServerInformation comes first, as JoinGame uses the address, port and player count it stores.
 */
#include "game/lobby/ServerCatalogItem.h"

#include <cmath>

#include "engine/core/Log.h"

namespace game {

namespace {
const char* ModeName(std::int32_t mode) {
  // The empty result for an unknown mode tells SetServerInformation to show the number instead.
  switch (mode) {
    case 0: return "TDM";
    case 1: return "FFA";
    case 2: return "Survival";
    default: return "";
  }
}
}  // namespace

// Five players in mode 1 give "5/12" and the translation of "FFA"; mode 7 shows as "7",
// untranslated.
void ServerCatalogItem::SetServerInformation(const std::string& address, std::int32_t port,
                                             const std::string& serverName, std::int32_t players,
                                             std::int32_t gameMode, const std::string& mapName) {
  auto tr = [&](const std::string& key) { return translate ? translate(key) : key; };
  serverNameText = serverName;
  mapNameText = tr(mapName);
  totalPlayersText = std::to_string(players) + "/12";
  // An unknown mode number shows as the number itself.
  const std::string mode = ModeName(gameMode);
  gameModeText = mode.empty() ? std::to_string(gameMode) : tr(mode);
  serverAddress = address;
  serverPort = port;
  totalPlayers = players;
}

void ServerCatalogItem::SetPing(float milliseconds) {
  // lround rounds halves away from zero, so 41.5 becomes "42ms".
  pingText = std::to_string(static_cast<long long>(std::lround(milliseconds))) + "ms";
}

void ServerCatalogItem::JoinGame() {
  // Tests the count from the fetched list, not the server's present one.
  if (totalPlayers > 11) return;
  if (joinGame) {
    joinGame(serverAddress, serverPort);
  } else {
    engine::Log::NotAvailable(world(), "Joining from the server browser");
  }
}

}  // namespace game
