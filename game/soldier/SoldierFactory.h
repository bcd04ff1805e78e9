#pragma once
// Builds a player soldier's object tree, the same on every machine (it is the
// networked player template bound to each connection):
//   Player            MultiplayerPlayer, SoldierAnimator, NetworkTransform
//     Model           the animated body
//       Stomach
//         CameraHold  (pitch target of the transform sync)
//           Camera    first-person camera
//         GunAnchor   parent of the held gun
//         LeftIKTarget, LeftIKHint, RightIKTarget, RightIKHint, Knife, HeldGrenade, HeldFlashbang
//       Hips
//     MinimapIcon, MinimapCamera, NameCanvas/NameDisplay, PhysicalCollider
#include "engine/core/World.h"

namespace game {

class SoldierFactory {
 public:
  static constexpr const char* kPlayerTemplate = "Player";
  static engine::GameObject& CreatePlayer(engine::World& world);
};

}  // namespace game
