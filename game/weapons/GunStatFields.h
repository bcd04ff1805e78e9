#pragma once
// The statistic fields a gun's author sets, read the same way (with the same
// checks) into a catalog definition and into a Gun component of a template.
// Ranges: levels -1 (always unlocked) to 1000, prices 0 to 1000000, counts of
// cartridges 0 to 10000 (a magazine holds at least 1), pellets 0 to 32,
// damage 0 to 10000, times in seconds (a shot interval 0.01 to 10, reloads 0
// to 60), recoil 0 to 100, aim multiplier 0.01 to 100, detection 0 to 10000 m.
#include "engine/content/FieldReader.h"
#include "game/weapons/GunStats.h"

namespace game {

inline void ReadGunStatFields(engine::content::FieldReader& r, GunStats& g) {
  g.unlockLevel = r.Int("unlockLevel", -1, 1000);
  g.gunPrice = r.Int("gunPrice", 0, 1000000);
  g.gunCategory = r.Int("gunCategory", 0, 4);
  g.fullAuto = r.Bool("fullAuto", false);
  g.threeRoundBurst = r.Bool("threeRoundBurst", false);
  g.isPistol = r.Bool("isPistol", false);
  g.isHMG = r.Bool("isHMG", false);
  g.isShotgunReload = r.Bool("isShotgunReload", false);
  g.scoped = r.Bool("scoped", false);
  g.boltAction = r.Bool("boltAction", false);
  g.hasAutoBoltAnimation = r.Bool("hasAutoBoltAnimation", false);
  g.maxBullets = r.Int("maxBullets", 0, 10000);
  g.magSize = r.Int("magSize", 1, 10000);
  g.shotgunScatterBullets = r.Int("shotgunScatterBullets", 0, 0, 32);
  g.aimMultiplier = r.Float("aimMultiplier", 0.01f, 100.0f);
  g.shootSpeed = r.Float("shootSpeed", 0.01f, 10.0f);
  g.recoil = r.Float("recoil", 0.0f, 100.0f);
  g.cameraRecoil = r.Float("cameraRecoil", 0.0f, 100.0f);
  g.zRecoil = r.Float("zRecoil", 0.0f, 100.0f);
  g.damage = r.Int("damage", 0, 10000);
  g.reloadTime = r.Float("reloadTime", 0.0f, 60.0f);
  g.boltReloadTime = r.Float("boltReloadTime", 0.0f, 0.0f, 60.0f);
  g.maxDetectionRange = r.Float("maxDetectionRange", 0.0f, 10000.0f);
}

}  // namespace game
