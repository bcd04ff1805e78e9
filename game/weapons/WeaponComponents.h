#pragma once
// Registers the weapons' component types and their author fields with the
// content registry, so templates can name "Gun", "GunSkinMesh" and
// "WeaponStats".
namespace engine::content {
class ComponentRegistry;
class FieldReader;
}

namespace game {

struct ExplosionFalloff;

void RegisterWeaponComponents(engine::content::ComponentRegistry& registry);
// An explosive's fall-off fields ("radius", "soldierDamage", "soldierFalloff",
// "vehicleDamage", "vehicleFalloff"), each defaulting to f's value.
void ReadExplosionFalloff(engine::content::FieldReader& r, ExplosionFalloff& f);

}  // namespace game
