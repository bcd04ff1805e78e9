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
//           HeadHitbox, BodyHitbox, LeftArmHitbox, RightArmHitbox   hit zones with their BodyPart
//       Hips, LegsHitbox
//     MinimapIcon, MinimapCamera, NameCanvas/NameDisplay
//     PhysicalCollider  the capsule (BodyPhysicalCollider); the root has the RigidBody
#include "engine/core/World.h"

namespace game {

class SoldierFactory {
 public:
  static constexpr const char* kPlayerTemplate = "Player";
  static engine::GameObject& CreatePlayer(engine::World& world);
};

}  // namespace game
