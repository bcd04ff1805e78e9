#pragma once
// Registers the physics component types and their author fields with the
// content registry, so templates can name "BoxCollider", "SphereCollider",
// "CapsuleCollider" and "RigidBody". Unset fields keep the class defaults.
namespace engine::content {
class ComponentRegistry;
}

namespace engine {

void RegisterPhysicsComponents(content::ComponentRegistry& registry);

}  // namespace engine
