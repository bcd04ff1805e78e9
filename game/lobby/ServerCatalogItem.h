#pragma once
// One row of the server browser: its column texts and where it connects.
// The menu draws the texts; the row itself holds no widgets.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace game {

class ServerCatalogItem final : public engine::Component {
 public:
  std::string serverNameText;
  std::string totalPlayersText;
  std::string mapNameText;
  std::string gameModeText;
  std::string pingText = "--";
  std::string serverAddress;
  std::int32_t serverPort = 0;
  std::int32_t totalPlayers = 0;

  // Translates a key (map id, mode name); the identity until the menu sets it.
  std::function<std::string(const std::string&)> translate;
  // The menu's join (MenuManager.JoinGame): address and port.
  std::function<void(const std::string&, std::int32_t)> joinGame;

  void SetServerInformation(const std::string& address, std::int32_t port, const std::string& serverName,
                            std::int32_t totalPlayers, std::int32_t gameMode, const std::string& mapName);
  // "{0}ms" with the whole milliseconds.
  void SetPing(float milliseconds);
  // Joins when the server has at most 11 players; otherwise does nothing.
  void JoinGame();
};

}  // namespace game
