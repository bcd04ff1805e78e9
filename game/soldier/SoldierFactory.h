#pragma once
// Builds a player soldier, the same on every machine (it is the networked
// player template bound to each connection), from the content templates:
// "Player" (content/templates/Player.json) is the "Soldier" body with the
// player's networking and name display:
//   Player            MultiplayerPlayer, SoldierAnimator, NetworkTransform
//     Model           the animated body
//       Stomach
//         CameraHold  (pitch target of the transform sync)
//           Camera    first-person camera
//         GunAnchor   parent of the held gun
//         LeftIKTarget, LeftIKHint, RightIKTarget, RightIKHint, Knife, HeldGrenade, HeldFlashbang
//         HeadHitbox, BodyHitbox, LeftArmHitbox, RightArmHitbox   hit zones with their BodyPart
//       Hips, Body, LegsHitbox
//     MinimapIcon, MinimapCamera, NameCanvas/NameDisplay
//     PhysicalCollider  the capsule (BodyPhysicalCollider); the root has the RigidBody
// The templates come from the world's library (GameTemplates).
#include "engine/core/World.h"

namespace game {

class SoldierFactory {
 public:
  static constexpr const char* kPlayerTemplate = "Player";
  // Throws std::runtime_error naming the file, object and field when the
  // templates cannot be used.
  static engine::GameObject& CreatePlayer(engine::World& world);
};

}  // namespace game
