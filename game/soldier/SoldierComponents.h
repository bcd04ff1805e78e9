#pragma once
// Registers the soldier's game component types and their author fields with
// the content registry: "BodyPartCollider" (animator, tank, bodyPart by name:
// "Legs", "Body", "Head", "Arms" or "Vehicle"), "BodyPhysicalCollider",
// "SoldierAnimator" (its rig and prop objects, sprites and templates) and
// "MultiplayerPlayer" (cameras and name display).
namespace engine::content {
class ComponentRegistry;
}

namespace game {

void RegisterSoldierComponents(engine::content::ComponentRegistry& registry);

}  // namespace game
