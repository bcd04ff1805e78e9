#pragma once
// Registers the weapons' component types and their author fields with the
// content registry, so templates can name "Gun", "GunSkinMesh" and
// "WeaponStats".
namespace engine::content {
class ComponentRegistry;
}

namespace game {

void RegisterWeaponComponents(engine::content::ComponentRegistry& registry);

}  // namespace game
