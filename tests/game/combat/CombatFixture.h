#pragma once
// Soldiers on a dedicated match server with physics, placed by hand away
// from the map's geometry, and a recorder of the feed messages.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierFactory.h"
#include "tests/game/match/MatchFixture.h"

namespace combat {

// The real village map: colliders on every machine, navigation on the server.
inline matchfixture::MatchOptions Village() {
  matchfixture::MatchOptions o;
  o.mapId = "village";
  o.mapWorld = true;
  return o;
}

// The ground height under (x, z) in a machine's physics world, below the
// houses' upper floors.
inline float Ground(engine::World& w, float x, float z) {
  engine::RaycastHit hit;
  if (!engine::PhysicsWorld::Of(w)->Raycast({x, 2.5f, z}, {0, -1, 0}, 10, &hit, engine::Layers::Mask({"Default"})))
    return 0;
  return hit.point.y;
}

// Far from every map's walls and floors, within the transform codec's range.
inline const engine::Vec3 kArena{1500, 0, 1500};

// A wall of map geometry ("Default" layer).
inline engine::GameObject& Wall(engine::World& w, engine::Vec3 at, engine::Vec3 size) {
  engine::GameObject& o = w.CreateObject("Wall");
  o.transform().SetPosition(at);
  o.SetLayer(engine::Layers::Index("Default"));
  o.AddComponent<engine::BoxCollider>().size = size;
  return o;
}

struct ServerArena {
  matchfixture::MatchHarness harness;
  game::MultiplayerManager* manager = nullptr;
  engine::World* world = nullptr;
  std::vector<std::string> messages;

  explicit ServerArena(int gameMode = 0) : harness(matchfixture::MatchOptions{gameMode}) {
    if (!harness.StartServer()) throw std::runtime_error("server did not start");
    world = harness.server().world.get();
    manager = harness.server().manager;
    engine::PhysicsSettings still;
    still.gravity = engine::Vec3(0);
    world->Emplace<engine::PhysicsWorld>(*world, still);
    manager->feedListener = [this](const std::string& m) { messages.push_back(m); };
    manager->gameStarted = true;
    manager->serverCountdown = 9999;  // an endless game
  }

  // A registered player at kArena + offset, facing yaw degrees (0: +Z).
  game::MultiplayerPlayer& Soldier(const std::string& name, int team, engine::Vec3 offset, float yaw = 0) {
    engine::GameObject& o = *manager->Instantiate(game::SoldierFactory::kPlayerTemplate);
    o.transform().SetPosition(kArena + offset);
    o.transform().SetEulerAngles({0, yaw, 0});
    manager->Spawn(o);
    auto* p = o.GetComponent<game::MultiplayerPlayer>();
    p->playerName = name;
    p->team = team;
    p->health = p->maxHealth;
    p->initialized = true;
    p->currentGunId = "ak47";
    manager->players.emplace_back(p);
    return *p;
  }

  // World position of one of a soldier's parts ("Model/Stomach/HeadHitbox").
  static engine::Vec3 Part(game::MultiplayerSoldier& s, const char* path) {
    return s.transform().Find(path)->position();
  }
  // Turns the soldier's camera mount (and camera) toward a point.
  static void AimAt(game::MultiplayerSoldier& s, const engine::Vec3& point) {
    s.GetAnimator()->cameraHold->transform().LookAt(point);
  }
  void Step(int frames = 1) { harness.Step(frames); }
};

// A dedicated server with physics and joined clients over the in-memory
// network; the game runs without end from the start.
struct ClientArena {
  matchfixture::MatchHarness harness;
  game::MultiplayerManager* manager = nullptr;

  explicit ClientArena(int gameMode = 0, double oneWayLatency = 0)
      : ClientArena(matchfixture::MatchOptions{gameMode}, oneWayLatency) {}
  // With options.mapWorld the machines hold the map's colliders (and the
  // server its navigation); otherwise the server gets an empty physics
  // world without gravity.
  explicit ClientArena(const matchfixture::MatchOptions& options, double oneWayLatency = 0) : harness(options) {
    if (!harness.StartServer()) throw std::runtime_error("server did not start");
    engine::World& w = *harness.server().world;
    if (!options.mapWorld) {
      engine::PhysicsSettings still;
      still.gravity = engine::Vec3(0);
      w.Emplace<engine::PhysicsWorld>(w, still);
    }
    manager = harness.server().manager;
    manager->gameStarted = true;
    manager->serverCountdown = 9999;
    latency = oneWayLatency;
    if (latency > 0) harness.network().SetConditions({.latency = latency});
  }

  // Joins clients and waits until the server holds their names and guns
  // and their spawn immunity is over. All clients are made before the first
  // frame: the in-memory network times each packet by the receiving world's
  // own clock, so a world made later would hear the server late.
  std::vector<matchfixture::Machine*> Join(const std::vector<std::string>& names) {
    std::vector<matchfixture::Machine*> joined;
    for (const std::string& name : names) {
      joined.push_back(&harness.AddClient(name, "ak47"));
      if (latency > 0) joined.back()->manager->interpolationDelay = 0;
    }
    const bool ok = harness.RunUntil([&] {
      for (size_t i = 0; i < names.size(); ++i) {
        game::MultiplayerPlayer* mine = joined[i]->LocalPlayer();
        game::MultiplayerPlayer* copy = mine ? ServerCopy(*mine) : nullptr;
        if (!copy || copy->playerName.get() != names[i] || copy->currentGunId->empty() || copy->immunityTimer > 0)
          return false;
      }
      return true;
    });
    if (!ok) throw std::runtime_error("the clients did not join");
    // The clock went back to waiting while the server was empty.
    manager->gameStarted = true;
    manager->serverCountdown = 9999;
    return joined;
  }

  game::MultiplayerPlayer* ServerCopy(const game::MultiplayerPlayer& clientPlayer) {
    for (game::MultiplayerPlayer* p : harness.ServerPlayers())
      if (p->netId() == clientPlayer.netId()) return p;
    return nullptr;
  }

  // Places a client's own soldier; the server copy follows by replication.
  bool Place(matchfixture::Machine& c, engine::Vec3 offset, float yaw) {
    game::MultiplayerPlayer* mine = c.LocalPlayer();
    game::MultiplayerPlayer* copy = ServerCopy(*mine);
    // A staged move, not one a player could make: the host lets it through.
    copy->ServerTeleported();
    mine->transform().SetPosition(kArena + offset);
    mine->transform().SetEulerAngles({0, yaw, 0});
    return harness.RunUntil(
        [&] { return engine::math::Distance(copy->transform().position(), kArena + offset) < 1e-3f; }, 500);
  }

  double latency = 0;
};

}  // namespace combat
