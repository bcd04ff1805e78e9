#include "game/weapons/WeaponComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunSkinMesh.h"
#include "game/weapons/WeaponStats.h"

namespace game {

namespace {

using engine::content::FieldReader;

void ReadGun(Gun& g, FieldReader& r) {
  g.unlockLevel = r.Int("unlockLevel");
  g.gunPrice = r.Int("gunPrice");
  g.gunCategory = r.Int("gunCategory");
  if (r.ok() && (g.gunCategory < 0 || g.gunCategory > 4)) r.Fail("gunCategory", "must be 0 to 4");
  g.muzzleSprites = r.Strings("muzzleSprites");
  g.sizeMuzzleSprites = r.Strings("sizeMuzzleSprites");
  g.muzzleRenderer = r.ObjectRef("muzzleRenderer", false);
  g.sizeMuzzleRenderer = r.ObjectRef("sizeMuzzleRenderer", false);
  g.gunSound = r.ObjectRef("gunSound", false);
  g.reloadSound = r.ObjectRef("reloadSound", false);
  g.reloadBoltSound = r.ObjectRef("reloadBoltSound", false);
  g.raycastAnchor = r.ObjectRef("raycastAnchor");
  g.scopeRenderer = r.ObjectRef("scopeRenderer", false);
  g.skins.clear();
  for (FieldReader& s : r.Objects("skins")) {
    Camo c;
    c.skin = s.Int("skin");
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
  g.gunId = r.String("gunId");
  g.fullAuto = r.Bool("fullAuto", false);
  g.threeRoundBurst = r.Bool("threeRoundBurst", false);
  g.isPistol = r.Bool("isPistol", false);
  g.isHMG = r.Bool("isHMG", false);
  g.isShotgunReload = r.Bool("isShotgunReload", false);
  g.scoped = r.Bool("scoped", false);
  g.boltAction = r.Bool("boltAction", false);
  g.hasAutoBoltAnimation = r.Bool("hasAutoBoltAnimation", false);
  g.maxBullets = r.Int("maxBullets");
  g.magSize = r.Int("magSize");
  g.shotgunScatterBullets = r.Int("shotgunScatterBullets", 0);
  g.aimMultiplier = r.Float("aimMultiplier");
  g.shootSpeed = r.Float("shootSpeed");
  if (r.ok() && g.shootSpeed <= 0) r.Fail("shootSpeed", "must be above 0");
  g.recoil = r.Float("recoil");
  g.cameraRecoil = r.Float("cameraRecoil");
  g.zRecoil = r.Float("zRecoil");
  g.damage = r.Int("damage");
  g.reloadTime = r.Float("reloadTime");
  g.boltReloadTime = r.Float("boltReloadTime", 0);
  g.maxDetectionRange = r.Float("maxDetectionRange");
}

}  // namespace

void RegisterWeaponComponents(engine::content::ComponentRegistry& registry) {
  registry.Register<Gun>("Gun", ReadGun);
  registry.Register<GunSkinMesh>("GunSkinMesh", [](GunSkinMesh& m, FieldReader& r) { m.skin = r.Int("skin", 0); });
  registry.Register<WeaponStats>("WeaponStats", [](WeaponStats& w, FieldReader& r) {
    w.damageBar = r.ObjectRef("damageBar", false);
    w.rateBar = r.ObjectRef("rateBar", false);
    w.magazineBar = r.ObjectRef("magazineBar", false);
    w.stabilityBar = r.ObjectRef("stabilityBar", false);
    w.rangeBar = r.ObjectRef("rangeBar", false);
  });
}

}  // namespace game
