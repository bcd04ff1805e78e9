#pragma once
// Registers the presentation's template components and state behaviours:
// "BulletHole" (sprites), "TimedRemoval" (seconds), "DeathRagdoll" (mesh,
// helmetMesh, juggernautHelmet, cameraHold, stomach: object paths) and the
// state behaviour "WalkSound".
namespace engine::content {
class ComponentRegistry;
}
namespace engine::anim {
class StateBehaviourRegistry;
}

namespace game {

void RegisterPresentationComponents(engine::content::ComponentRegistry& registry);
void RegisterPresentationBehaviours(engine::anim::StateBehaviourRegistry& registry);

}  // namespace game
