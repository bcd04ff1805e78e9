#pragma once
// The statistic fields a gun's author sets, read the same way (with the same
// checks) into a catalog definition and into a Gun component of a template.
#include "engine/content/FieldReader.h"
#include "game/weapons/GunStats.h"

namespace game {

inline void ReadGunStatFields(engine::content::FieldReader& r, GunStats& g) {
  g.unlockLevel = r.Int("unlockLevel");
  g.gunPrice = r.Int("gunPrice");
  g.gunCategory = r.Int("gunCategory");
  if (r.ok() && (g.gunCategory < 0 || g.gunCategory > 4)) r.Fail("gunCategory", "must be 0 to 4");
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
  if (r.ok() && g.magSize < 1) r.Fail("magSize", "must be at least 1");
  if (r.ok() && g.maxBullets < 0) r.Fail("maxBullets", "must not be negative");
  g.shotgunScatterBullets = r.Int("shotgunScatterBullets", 0);
  if (r.ok() && (g.shotgunScatterBullets < 0 || g.shotgunScatterBullets > 32))
    r.Fail("shotgunScatterBullets", "must be 0 to 32");
  g.aimMultiplier = r.Float("aimMultiplier");
  if (r.ok() && g.aimMultiplier <= 0) r.Fail("aimMultiplier", "must be above 0");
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

}  // namespace game
