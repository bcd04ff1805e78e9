#include "game/bots/BotFactory.h"

#include <stdexcept>
#include <string>

#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavAgent.h"
#include "engine/net/NetworkTransform.h"
#include "engine/physics/RigidBody.h"
#include "engine/sensors/LineOfSightSensor.h"
#include "engine/sensors/RangeSensor.h"
#include "game/bots/BotSightRoster.h"
#include "game/bots/MultiplayerBot.h"
#include "game/soldier/GameTemplates.h"
#include "game/soldier/HitRay.h"

namespace game {

namespace {
// The gun anchor's place in the body (Model/Stomach/GunAnchor).
const engine::Vec3 kPivot{0.18f, 1.5f, 0.35f};
const engine::Vec3 kNameCanvas{0, 2.2f, 0};
}  // namespace

engine::GameObject& BotFactory::CreateBot(engine::World& w) {
  engine::GameObject* root = GameTemplates::For(w).Instantiate(kBodyTemplate, w);
  if (!root) throw std::runtime_error(std::string("no template named '") + kBodyTemplate + "'");
  root->SetName(kBotTemplate);
  if (auto* body = root->GetComponent<engine::RigidBody>()) {
    body->SetKinematic(true);
    body->SetUseGravity(false);
  }
  engine::World::CreationScope scope(w);
  engine::GameObject& pivot = w.CreateObject("RaycastRotater", root);
  pivot.transform().SetLocalPosition(kPivot);
  engine::GameObject& canvas = w.CreateObject("NameCanvas", root);
  canvas.transform().SetLocalPosition(kNameCanvas);
  engine::GameObject& label = w.CreateObject("NameDisplay", &canvas);

  root->AddComponent<engine::net::NetworkTransform>();
  auto& nav = root->AddComponent<engine::NavAgent>();
  nav.updateRotation = false;  // the bot turns itself, smoothly
  nav.SetEnabled(false);
  auto& range = root->AddComponent<engine::RangeSensor>();
  range.detectsOnLayers = engine::Layers::Mask({"Players", "Vehicles"});
  // Who is around changes slowly and no decision waits on it: a sphere test
  // a second instead of ten.
  range.refreshInterval = 1;
  range.SetEnabled(false);
  auto& sight = pivot.AddComponent<engine::LineOfSightSensor>();
  sight.detectsOnLayers = engine::Layers::Mask({"Players", "Vehicles"});
  sight.blocksLineOfSight = HitRay::BulletMask();
  // With only enemies as candidates (below), one line every other frame
  // re-tests each of a handful of enemies a few times a second; new ones
  // come first. The bots take turns by the order they were made, so half of
  // them cast on each frame.
  sight.raysPerFrame = 1;
  sight.rayFrames = 2;
  // Who is near enough to look at is gathered five times a second (a new
  // enemy is noticed within a fifth of a second, about a person's reaction
  // time); the lines to those already gathered are re-tested far more often.
  sight.candidateInterval = 0.2f;
  sight.phase = static_cast<int>(w.FindComponents<MultiplayerBot>().size());
  sight.SetEnabled(false);

  auto& bot = root->AddComponent<MultiplayerBot>();
  bot.raycastRotater = &pivot;
  bot.losSensor = &sight;
  sight.accepts = [&bot](const engine::GameObject& seen) { return bot.IsSightCandidate(seen); };
  // Candidates come from the world's roster of bodies and vehicles, not
  // from a broad-phase query over the map.
  sight.gather = [&bot, &w, mask = sight.detectsOnLayers](const engine::Vec3& from, float radius,
                                                           std::vector<engine::Collider*>& out) {
    BotSightRoster::For(w).Gather(bot, from, radius, mask, out);
  };
  bot.rangeSensor = &range;
  bot.navigator = &nav;
  bot.nameDisplayCanvas = &canvas;
  bot.nameDisplay = &label;
  return *root;
}

}  // namespace game
