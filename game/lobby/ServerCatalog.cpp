/*
 * Fetches the lobby's server list over HTTP and turns it into rows that can be pinged and joined.
 * The first activation, or a later refresh, starts ServerRequest, which waits frame by frame for
 * the answer and passes the body to ShowServerList; that builds the rows and starts one Ping
 * routine for each. spawnedServerListings is shared by building, refreshing and quick join. It
 * holds handles because a row can be destroyed while its ping is still waiting, so a handle is
 * tested before use.
 */
#include "game/lobby/ServerCatalog.h"

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/ServerQuery.h"
#include "engine/web/HttpClient.h"
#include "game/lobby/ServerInformation.h"

namespace game {

ServerCatalog* ServerCatalog::instance(engine::World& world) { return world.Get<ServerCatalog>(); }

void ServerCatalog::OnCreate() { world().Set<ServerCatalog>(this); }

void ServerCatalog::OnDestroy() {
  // Clears the entry only while it still points here, so destroying an old catalog does not
  // unregister one that has taken its place.
  if (world().Get<ServerCatalog>() == this) world().Set<ServerCatalog>(nullptr);
}

void ServerCatalog::OnEnable() {
  // Hiding and showing the menu again keeps the rows; a new list then takes an explicit
  // FindServers or RefreshServers.
  if (!firstActivation_) return;
  firstActivation_ = false;
  FindServers();
}

void ServerCatalog::FindServers() {
  // ShowServerList appends, so two requests left running would each add their rows.
  if (currentServerRequest) StopRoutine(currentServerRequest);
  currentServerRequest = StartRoutine(ServerRequest());
}

void ServerCatalog::RefreshServers() {
  for (auto& row : spawnedServerListings) {
    engine::Log::Info("destroy");
    if (row) world().Destroy(row->gameObject());
  }
  spawnedServerListings.clear();
  FindServers();
}

// With rows of 0, 5 and 12 players only the 5 qualifies; with just 0 and 12, both become
// candidates.
void ServerCatalog::JoinRandomServer() {
  std::vector<ServerCatalogItem*> rows, candidates;
  for (auto& h : spawnedServerListings)
    if (h) rows.push_back(h.get());
  if (rows.empty()) return;
  for (ServerCatalogItem* r : rows)
    if (r->totalPlayers >= 1 && r->totalPlayers <= 11) candidates.push_back(r);
  if (candidates.empty()) candidates = rows;
  const int pick = world().random().UniformInt(0, static_cast<int>(candidates.size()) - 1);
  candidates[static_cast<std::size_t>(pick)]->JoinGame();
}

engine::Routine ServerCatalog::ServerRequest() {
  // The answer lands in shared state, so a stopped routine leaves nothing dangling.
  struct Answer {
    bool done = false;
    engine::web::HttpResult result;
  };
  auto answer = std::make_shared<Answer>();
  auto& http = engine::web::HttpClient::Of(world());
  const auto id = http.Get(lobbyHost, lobbyPort, "/get_servers", [answer](const engine::web::HttpResult& r) {
    // The result is stored before done is set, because the waiting loop takes done as the sign
    // that result is complete.
    answer->result = r;
    answer->done = true;
  });
  (void)id;
  while (!answer->done) co_await engine::NextFrame{};
  // Reset ahead of both exits, so a later FindServers does not try to stop a request that already
  // has its answer.
  currentServerRequest = {};
  if (!answer->result.ok()) {
    engine::Log::Warning("server list: the lobby at " + lobbyHost + ":" + std::to_string(lobbyPort) +
                         " did not answer (" +
                         (answer->result.error.empty() ? "status " + std::to_string(answer->result.status)
                                                       : answer->result.error) +
                         ")");
    co_return;
  }
  ShowServerList(answer->result.body);
}

// Adds rows without removing old ones; RefreshServers does the clearing. An empty body is the
// lobby's way of saying no servers, and it returns before contentHeight changes, as does an
// unreadable list.
void ServerCatalog::ShowServerList(const std::string& body) {
  if (body.empty()) {
    engine::Log::Info("no servers!");
    return;
  }
  std::string cleaned, error;
  auto servers = ReadServerList(body, &error, &cleaned);
  engine::Log::Info(cleaned);
  if (!servers) {
    engine::Log::Error("server list: " + error);
    return;
  }
  // Four servers give 4 x 87.5 + 30 = 380.
  contentHeight = static_cast<float>(servers->size()) * kRowHeight + 30;
  engine::GameObject* tmpl = rowTemplate.get();
  engine::Transform* parent = tmpl ? tmpl->transform().parent() : &transform();
  const engine::Vec3 origin = tmpl ? tmpl->transform().localPosition() : engine::Vec3(0);
  for (std::size_t i = 0; i < servers->size(); ++i) {
    const ServerInformation& s = (*servers)[i];
    // An unset makeRow and one that returns null both lead to the default placement below.
    engine::GameObject* made = makeRow ? makeRow(i) : nullptr;
    if (!made) {
      made = &world().CreateObject("ServerRow", parent ? &parent->gameObject() : nullptr);
      // Row 0 lands on the template's own position; at scale 1, row 2 sits 175 below it.
      made->transform().SetLocalPosition(origin -
                                         engine::Vec3(0, kRowHeight * static_cast<float>(i) * scaleFactor, 0));
    }
    engine::GameObject& object = *made;
    // Needed when makeRow hands back an inactive object, since Ping waits until the row is active
    // in the hierarchy.
    object.SetActive(true);
    auto& row = object.AddComponent<ServerCatalogItem>();
    // Must be set before SetServerInformation, which translates the map and mode names as it fills
    // the texts.
    row.translate = translate;
    row.joinGame = joinGame;
    row.SetServerInformation(s.address, s.port, s.serverName, s.currentPlayers, s.gameMode, s.mapId);
    engine::Handle<ServerCatalogItem> handle(&row);
    spawnedServerListings.push_back(handle);
    StartRoutine(Ping(handle));
  }
}

engine::Routine ServerCatalog::Ping(engine::Handle<ServerCatalogItem> row) {
  // The page that shows the row is chosen after the list is built, in the same frame: look at the
  // row's visibility from the next frame on.
  co_await engine::NextFrame{};
  while (row && !row->gameObject().activeInHierarchy()) co_await engine::NextFrame{};
  // The wait above ends either because the row became visible or because it was destroyed. The
  // probe is created only after this point, so rows on hidden pages are not pinged.
  if (!row) co_return;
  auto probe = std::make_shared<engine::net::PingProbe>(row->serverAddress, static_cast<std::uint16_t>(row->serverPort),
                                                        kPingTimeoutSeconds);
  float waited = 0;
  // Frame time is added up as a second limit, so the routine ends even if the probe never reports
  // done.
  while (!probe->done() && waited < kPingTimeoutSeconds) {
    co_await engine::NextFrame{};
    waited += world().time().deltaTime;
    if (!row) co_return;
  }
  if (!row) co_return;
  const std::string where = row->serverNameText + " at " + row->serverAddress + ":" + std::to_string(row->serverPort);
  // Without a measured time the row's pingText is left as it was.
  if (auto ms = probe->milliseconds()) {
    row->SetPing(static_cast<float>(*ms));
    engine::Log::Info("server browser: " + where + " answers in " + row->pingText);
  } else {
    engine::Log::Info("server browser: " + where + " did not answer the ping");
  }
}

}  // namespace game
