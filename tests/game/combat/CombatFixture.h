#pragma once
// Soldiers on a dedicated match server with physics, placed by hand away
// from the map's geometry, and a recorder of the feed messages.
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/soldier/SoldierFactory.h"
#include "tests/game/match/MatchFixture.h"

namespace combat {

// Far from every map's walls and floors.
inline const engine::Vec3 kArena{5000, 0, 5000};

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

}  // namespace combat
