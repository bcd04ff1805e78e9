/*
 * Runs a match on the server: who is in it, which team they get, and the clock that switches
 * between play and intermission. OnStartServer sets isServer, which lets OnUpdate drive RunClock
 * each frame, and starts StartUp, which brings in the first bots once the map has its spawnpoints.
 * When the countdown runs out, RunClock flips gameStarted and either picks nextMap or starts
 * NewGame, which swaps map, bots and vehicles. Clients hear of clock, scores and feed through
 * calls on the first existing player, so with no player nothing is sent.
 */
#include "game/match/MultiplayerManager.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/NetworkConnection.h"
#include "game/services/MatchClientHooks.h"
#include "game/match/text/FeedText.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/world/GameController.h"
#include "game/world/types/GameMode.h"

namespace game {

MultiplayerManager* MultiplayerManager::instance(const engine::World& world) {
  return world.Get<MultiplayerManager>();
}

void MultiplayerManager::OnCreate() {
  NetworkManager::OnCreate();
  teamScores = {0, 0};
}

void MultiplayerManager::OnEnable() {
  // Enabling the object again must not repeat this setup, which would empty players in mid-match
  // and draw another free-for-all offset.
  if (activatedOnce_) return;
  activatedOnce_ = true;
  ffaPlayerOffset = world().random().UniformInt(0, 11);
  players.clear();
  world().Set<MultiplayerManager>(this);
  world().Set<MatchMapId>(this);
  world().Set<SoldierMatch>(this);
}

void MultiplayerManager::OnDestroy() {
  NetworkManager::OnDestroy();
  // Each slot is cleared only while it still holds this object, so a manager registered later
  // keeps its place when this one is destroyed.
  if (world().Get<MultiplayerManager>() == this) world().Set<MultiplayerManager>(nullptr);
  if (world().Get<MatchMapId>() == this) world().Set<MatchMapId>(nullptr);
  if (world().Get<SoldierMatch>() == this) world().Set<SoldierMatch>(nullptr);
}

std::int32_t MultiplayerManager::GetEpochTime() {
  using namespace std::chrono;
  return static_cast<std::int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

std::vector<std::string> MultiplayerManager::GetArgs() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  std::string current;
  for (char c : all) {
    if (c == '\0') {
      args.push_back(std::move(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // The kernel ends each argument with a NUL, so the loop normally stores them all; this keeps a
  // last one that lacks its NUL. If the file cannot be read, the result is empty.
  if (!current.empty()) args.push_back(std::move(current));
  return args;
}

MultiplayerPlayer* MultiplayerManager::FirstPlayer() const {
  for (const auto& p : players)
    if (MultiplayerPlayer* player = p.get()) return player;
  return nullptr;
}

std::vector<MultiplayerSoldier*> MultiplayerManager::GetPlayersAndBots() const {
  std::vector<MultiplayerSoldier*> out;
  CollectPlayersAndBots(&out);
  return out;
}

// Handles whose object is gone go in as null, so callers have to test every entry, as ChooseTeam
// and ResetPlayerStats do.
void MultiplayerManager::CollectPlayersAndBots(std::vector<MultiplayerSoldier*>* out) const {
  out->clear();
  out->reserve(players.size() + bots.size());
  for (const auto& p : players) out->push_back(p.get());
  for (const auto& b : bots) out->push_back(b.get());
}

void MultiplayerManager::OnStartServer() {
  if (gameTimer == 0) gameTimer = kDefaultGameTimer;
  isServer = true;
  if (isDedicatedServer) StartLobbyAnnouncement();
  recentMessages.Clear();
  StartRoutine(StartUp());
}

void MultiplayerManager::OnStopServer() {
  // The clock and the server duties end with the server.
  isServer = false;
  // ShowServerListing loops without an exit of its own, and StartUp may still be waiting for a
  // map; this call is what ends them.
  StopAllRoutines();
}

engine::Routine MultiplayerManager::StartUp() {
  for (;;) {
    GameController* gc = GameController::instance(world());
    if (gc && gc->spawnpointParent) break;
    co_await engine::NextFrame{};
  }
  if (gameMode == ToInt(GameMode::Survival))
    StartRoutine(SurvivalModeBotTimer());
  else
    AddBots();
}

// In free-for-all the team is the number of soldiers present plus the offset: three soldiers and
// an offset of 4 give team 7. In TDM the smaller side is filled and a tie goes to team 0, so 3
// against 2 gives team 1 and 2 against 2 gives team 0. Other modes put everyone on team 0.
std::int32_t MultiplayerManager::ChooseTeam() const {
  int zeros = 0, others = 0;
  for (MultiplayerSoldier* s : GetPlayersAndBots()) {
    if (!s) continue;
    if (s->team == 0)
      ++zeros;
    else
      ++others;
  }
  if (gameMode == ToInt(GameMode::FFA)) return others + zeros + ffaPlayerOffset;
  if (gameMode == ToInt(GameMode::TDM)) return others < zeros ? 1 : 0;
  return 0;
}

void MultiplayerManager::OnServerAddPlayer(engine::net::NetworkConnection& connection) {
  engine::GameObject* object = playerTemplate.empty() ? nullptr : Instantiate(playerTemplate);
  MultiplayerPlayer* player = object ? object->GetComponent<MultiplayerPlayer>() : nullptr;
  if (!player) {
    engine::Log::Error("the player template '" + playerTemplate + "' makes no networked player");
    if (object) world().Destroy(*object);
    return;
  }
  // Chosen before the newcomer joins players, or ChooseTeam would count them too.
  const std::int32_t team = ChooseTeam();
  players.emplace_back(player);
  AddPlayerForConnection(connection.id(), *object);
  player->health = player->maxHealth;
  player->initialized = true;
  player->team = team;
  player->InitializePlayer(mapId, team);
  UpdatePlayerClocks();
}

void MultiplayerManager::OnServerDisconnect(engine::net::NetworkConnection& connection) {
  for (size_t i = 0; i < players.size();) {
    engine::Log::Info("removed player");
    MultiplayerPlayer* p = players[i].get();
    if (!p) {
      players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (p->connectionToClient() == connection.id()) {
      // The name and team are read from the player object, so this comes before the handle is
      // erased and before the base class handles the disconnect.
      AddMessage(FeedText::LeftMessage(p->ServerNameText(), p->team));
      players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    ++i;
  }
  NetworkManager::OnServerDisconnect(connection);
  ServerUpdateStats();
}

// The platform services (ads, review) are not built yet; without them each
// hook says so once.
void MultiplayerManager::OnStartClient() {
  if (!isHandheldDevice) return;
  if (auto* hooks = world().Get<MatchClientHooks>())
    hooks->OnMatchClientStarted();
  else
    engine::Log::NotAvailable(world(), "Ads and the review prompt");
  startGameTime = static_cast<float>(world().time().time);
}

void MultiplayerManager::OnStopClient() {
  if (!isHandheldDevice) return;
  if (auto* hooks = world().Get<MatchClientHooks>())
    hooks->OnMatchClientStopped(static_cast<float>(world().time().time) - startGameTime);
  else
    engine::Log::NotAvailable(world(), "Ads and the review prompt");
}

void MultiplayerManager::AskForReview() {
  if (auto* hooks = world().Get<MatchClientHooks>())
    hooks->AskForReview();
  else
    engine::Log::NotAvailable(world(), "Ads and the review prompt");
}

void MultiplayerManager::UpdatePlayerClocks() {
  MultiplayerPlayer* p = FirstPlayer();
  if (!p) return;
  if (gameMode == ToInt(GameMode::Survival)) {
    p->RpcUpdateServerSurvivalWave(survivalWave, nextWaveCountdown, GameMode::Survival);
    return;
  }
  // AddTeamScore can still count points in free-for-all when a soldier's team happens to be 0 or
  // 1, so zeros are sent in place of the scores.
  const bool ffa = gameMode == ToInt(GameMode::FFA);
  p->RpcUpdateServerClock(static_cast<std::int32_t>(serverCountdown), gameStarted, static_cast<GameMode>(gameMode), nextMap,
                          ffa ? 0 : teamScores[0], ffa ? 0 : teamScores[1]);
}

void MultiplayerManager::ResetScores() {
  teamScores = {0, 0};
  ResetPlayerStats();
  ServerUpdateStats();
}

void MultiplayerManager::ResetPlayerStats() {
  recentMessages.Clear();
  for (MultiplayerSoldier* s : GetPlayersAndBots()) {
    if (!s) continue;
    s->deaths = 0;
    s->kills = 0;
  }
}

void MultiplayerManager::ServerUpdateStats() {
  if (!isServerActive()) {
    engine::Log::ServerNotActive("void MultiplayerManager::ServerUpdateStats()");
    return;
  }
  if (MultiplayerPlayer* p = FirstPlayer()) p->ServerUpdateStats();
}

void MultiplayerManager::AddMessage(const std::string& message) {
  if (!isServerActive()) {
    engine::Log::ServerNotActive("void MultiplayerManager::AddMessage(string)");
    return;
  }
  // Stored before the player is told, so that JoinedMessages already contains the new entry. The
  // listener gets the bare message, even when no player exists.
  recentMessages.Add(message);
  if (feedListener) feedListener(message);
  if (MultiplayerPlayer* p = FirstPlayer()) p->ServerUpdateMessages();
}

void MultiplayerManager::OnUpdate() {
  if (!isServer) return;
  RunClock(world().time().deltaTime);
}

void MultiplayerManager::RunClock(float dt) {
  if (phaseShortcutPressed && phaseShortcutPressed()) serverCountdown = kWaitingCountdown;
  if (gameMode == ToInt(GameMode::Survival)) {
    gameStarted = true;
    return;
  }
  // With nobody present the countdown stands still. A running game is broken off, and clearing
  // nextMap makes the following NewGame stay on the current map.
  if (players.empty() && bots.empty()) {
    if (gameStarted) {
      serverCountdown = kEmptiedCountdown;
      gameStarted = false;
      recentMessages.Clear();
      nextMap.clear();
      UpdatePlayerClocks();
    }
    return;
  }
  if (serverCountdown < kEndlessCountdown) serverCountdown -= dt;
  // True only when the frame crossed a whole second, so clients get about one update per second:
  // 4.01 less 0.02 is 3.99, and 3 < 4 sends. Going from 0.01 to -0.01 truncates to 0 both times,
  // but the phase change below sends its own update.
  if (static_cast<int>(serverCountdown) < static_cast<int>(serverCountdown + dt)) UpdatePlayerClocks();
  if (serverCountdown > 0) return;

  gameStarted = !gameStarted;
  if (!gameStarted) {
    serverCountdown = kIntermission;
    // Picked when the intermission begins, so the clock update below can already name the map that
    // NewGame loads 20 s later.
    if (GameController* gc = GameController::instance(world())) nextMap = gc->FindNewMap();
  } else {
    ResetScores();
    ResetPlayerStats();
    // A gameTimer of 9990 or more gives a game without end, since the countdown is then never
    // reduced.
    serverCountdown = static_cast<float>(gameTimer);
    StartRoutine(NewGame());
  }
  UpdatePlayerClocks();
}

engine::Routine MultiplayerManager::NewGame() {
  const bool first = firstGame;
  // Copied because the routine is suspended between frames, and RunClock can clear or replace
  // nextMap meanwhile.
  const std::string newMap = first ? std::string() : nextMap;
  // The first game keeps the current map and the bots StartUp added, so players only have their
  // ammo reset; later games rebuild the bots and respawn everyone.
  if (first) {
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
  } else {
    for (const auto& b : bots)
      if (MultiplayerSoldier* bot = b.get()) world().Destroy(bot->gameObject());
    bots.clear();
    if (!newMap.empty()) {
      mapId = newMap;
      if (GameController* gc = GameController::instance(world())) gc->ChangeMap(newMap);
    }
    co_await engine::NextFrame{};
    AddBots();
    co_await engine::NextFrame{};
  }
  for (const auto& h : players) {
    MultiplayerPlayer* p = h.get();
    if (!p) continue;
    if (first) {
      p->RpcResetAmmo();
    } else {
      p->RpcNewGame(newMap);
      p->RpcRespawnPlayer(p->FindSpawnpoint(), p->newClass.get());
    }
  }
  firstGame = false;
  // Runs after ChangeMap because the vehicles are placed from the current map's props.
  AddTanks();
  ServerUpdateStats();
}

}  // namespace game
