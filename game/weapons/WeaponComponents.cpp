/*
 * Connects component type names used in content to the code that fills each component.
 * Registration hands the registry one reader per type, and a reader copies named author fields
 * from a FieldReader into the component it is given. The field names are thus a contract with the
 * content: renaming one here stops existing templates from setting it.
 */
#include "game/weapons/WeaponComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/weapons/Flashbang.h"
#include "game/weapons/Grenade.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSkinMesh.h"
#include "game/weapons/GunStatFields.h"
#include "game/weapons/WeaponStats.h"

namespace game {

namespace {

using engine::content::FieldReader;

void ReadGun(Gun& g, FieldReader& r) {
  g.gunId = r.String("gunId");
  ReadGunStatFields(r, g);
  g.muzzleSprites = r.Strings("muzzleSprites");
  g.sizeMuzzleSprites = r.Strings("sizeMuzzleSprites");
  g.muzzleRenderer = r.ObjectRef("muzzleRenderer", false);
  g.sizeMuzzleRenderer = r.ObjectRef("sizeMuzzleRenderer", false);
  g.gunSound = r.ObjectRef("gunSound", false);
  g.reloadSound = r.ObjectRef("reloadSound", false);
  g.reloadBoltSound = r.ObjectRef("reloadBoltSound", false);
  g.raycastAnchor = r.ObjectRef("raycastAnchor");
  g.scopeRenderer = r.ObjectRef("scopeRenderer", false);
  // Emptying the list first makes the result depend only on the fields being read, not on skins
  // the gun already held.
  g.skins.clear();
  for (FieldReader& s : r.Objects("skins")) {
    Camo c;
    c.skin = s.Int("skin", 0, 8);  // a Skin value
    // Null references are skipped because GetComponent is called through the pointer.
    for (engine::GameObject* o : s.ObjectRefs("mesh"))
      if (o) c.mesh.emplace_back(o->GetComponent<GunSkinMesh>());
    g.skins.push_back(std::move(c));
  }
  g.gunAnimationController = r.String("gunAnimationController", "");
  g.regularSights = r.ObjectRef("regularSights", false);
  g.redDot = r.ObjectRef("redDot", false);
  g.acog = r.ObjectRef("acog", false);
  g.acogScopeRenderer = r.ObjectRef("acogScopeRenderer", false);
  g.suppressor = r.ObjectRef("suppressor", false);
}

}  // namespace

// Passing f's current value as the default means an absent field changes nothing. Field and member
// names differ: "soldierDamage" fills soldierCentre and "soldierFalloff" fills soldierSlope.
void ReadExplosionFalloff(FieldReader& r, ExplosionFalloff& f) {
  f.radius = r.Float("radius", f.radius, 0, 100);
  f.soldierCentre = r.Float("soldierDamage", f.soldierCentre, 0, 10000);
  f.soldierSlope = r.Float("soldierFalloff", f.soldierSlope, 0, 10000);
  f.vehicleCentre = r.Float("vehicleDamage", f.vehicleCentre, 0, 10000);
  f.vehicleSlope = r.Float("vehicleFalloff", f.vehicleSlope, 0, 10000);
}

void RegisterWeaponComponents(engine::content::ComponentRegistry& registry) {
  registry.Register<Gun>("Gun", ReadGun);
  registry.Register<GunSkinMesh>("GunSkinMesh", [](GunSkinMesh& m, FieldReader& r) {
    // The first 0 is the default and the other two numbers are the range, unlike the skin of a
    // gun's list entry, which is given a range and no default.
    m.skin = r.Int("skin", 0, 0, 8);  // a Skin value
  });
  registry.Register<WeaponStats>("WeaponStats", [](WeaponStats& w, FieldReader& r) {
    w.damageBar = r.ObjectRef("damageBar", false);
    w.rateBar = r.ObjectRef("rateBar", false);
    w.magazineBar = r.ObjectRef("magazineBar", false);
    w.stabilityBar = r.ObjectRef("stabilityBar", false);
    w.rangeBar = r.ObjectRef("rangeBar", false);
  });
  registry.Register<Grenade>("Grenade", [](Grenade& g, FieldReader& r) {
    g.destroyAfter = r.Float("destroyAfter", 0, 60);
    g.bounceSound = r.String("bounceSound", "");
    // The same reader is passed on, so the fall-off fields sit beside destroyAfter in the content,
    // not in a nested object.
    ReadExplosionFalloff(r, g.falloff);
  });
  registry.Register<Flashbang>("Flashbang", [](Flashbang& f, FieldReader& r) {
    f.destroyAfter = r.Float("destroyAfter", 0, 60);
    f.bounceSound = r.String("bounceSound", "");
    f.flashRadius = r.Float("flashRadius", f.flashRadius, 0, 100);
    f.stunRadius = r.Float("stunRadius", f.stunRadius, 0, 100);
  });
}

}  // namespace game
