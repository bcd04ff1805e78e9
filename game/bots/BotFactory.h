#pragma once
// Builds a bot, the same on every machine (the match server registers it as
// the networked "Bot" template): the "Soldier" body of the content templates
// with, in code, the bot's record and its tools:
//   Bot               MultiplayerBot, SoldierAnimator, NetworkTransform,
//                     NavAgent and RangeSensor (off until its decisions start)
//     RaycastRotater  the aiming pivot at the gun anchor's height, with the
//                     LineOfSightSensor
//     NameCanvas/NameDisplay
// The body is kinematic: the server's navigation crowd moves it, and on
// clients the transform synchronisation does.
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace game {

class BotFactory {
 public:
  static constexpr const char* kBotTemplate = "Bot";
  static constexpr const char* kBodyTemplate = "Soldier";
  // Throws std::runtime_error when the body template is missing.
  static engine::GameObject& CreateBot(engine::World& world);
};

}  // namespace game
