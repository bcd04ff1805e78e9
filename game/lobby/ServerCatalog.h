#pragma once
// The server browser's list: asks the lobby for the announced servers,
// makes one row (ServerCatalogItem) per server, largest first, pings each
// row and offers quick join. One per menu scene (World::Get<ServerCatalog>).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/lobby/ServerCatalogItem.h"

namespace engine {
class GameObject;
}

namespace game {

class ServerCatalog final : public engine::Component {
 public:
  static constexpr float kRowHeight = 87.5f;
  static constexpr float kPingTimeoutSeconds = 10;

  // Author fields: the inactive row the scene placed in the list (rows are
  // made as its siblings; without one, under this object), the interface
  // scale factor, and the lobby's address.
  engine::Handle<engine::GameObject> rowTemplate;
  float scaleFactor = 1;
  std::string lobbyHost = "127.0.0.1";
  int lobbyPort = 8964;

  // Run time.
  std::vector<engine::Handle<ServerCatalogItem>> spawnedServerListings;
  engine::RoutineId currentServerRequest;
  float contentHeight = 0;  // the list's content area: rows x 87.5 + 30

  // Given to every row (see ServerCatalogItem).
  std::function<std::string(const std::string&)> translate;
  std::function<void(const std::string&, std::int32_t)> joinGame;
  // Makes the object of row `index` (the menu copies its row widgets and
  // places them); when unset, an empty object is placed as the template's
  // sibling, 87.5 x index x scaleFactor below it.
  std::function<engine::GameObject*(std::size_t index)> makeRow;

  static ServerCatalog* instance(engine::World& world);

  void OnCreate() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Stops a list request still running and starts a new one; rows stay.
  void FindServers();
  // Removes every row, then FindServers.
  void RefreshServers();
  // Joins a random row with 1 to 11 players, else any row.
  void JoinRandomServer();
  // Makes the rows of a list body (what the request does with its answer).
  void ShowServerList(const std::string& body);

 private:
  engine::Routine ServerRequest();
  engine::Routine Ping(engine::Handle<ServerCatalogItem> row);
  bool firstActivation_ = true;
};

}  // namespace game
