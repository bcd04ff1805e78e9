/*
 * Fills vehicle components from the fields of content templates and registers each reader under
 * the name a template uses. The tank and plane share one reader, which writes mostly into
 * tankSetUp, the record that driving, firing and damage code works from. The numeric bounds passed
 * here keep that code's arithmetic in range.
 */
#include "game/vehicles/VehicleComponents.h"

#include "engine/content/ComponentRegistry.h"
#include "game/vehicles/TankBullet.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/WeaponComponents.h"

namespace game {

namespace {

using engine::content::FieldReader;

void ReadTankController(TankController& c, FieldReader& r) {
  TankSetUp& s = c.tankSetUp;
  // Read first, since the flags passed below for tankHead, tankTurret and secondaryBulletSpawn
  // depend on it.
  s.isPlane = r.Bool("isPlane", false);
  s.reloadTime = r.Float("reloadTime", s.reloadTime, 0, 60);
  s.speed = r.Float("speed", s.speed, 0, 100);
  s.turnSpeed = r.Float("turnSpeed", s.turnSpeed, 0, 1000);
  // ResetTank restores health to this value and TakeDamage destroys at 0 or below, hence a minimum
  // above zero.
  s.maxHealth = r.Float("maxHealth", s.maxHealth, 1, 1e6f);
  s.tankHead = r.ObjectRef("tankHead", !s.isPlane);
  s.tankTurret = r.ObjectRef("tankTurret", !s.isPlane);
  s.bulletSpawn = r.ObjectRef("bulletSpawn");
  s.secondaryBulletSpawn = r.ObjectRef("secondaryBulletSpawn", s.isPlane);
  s.navigatorSpawn = r.ObjectRef("navigatorSpawn", false);
  s.propellers = r.ObjectRef("propellers", false);
  s.getOutPoint = r.ObjectRef("getOutPoint");
  s.bulletTemplate = r.String("bulletTemplate", "");
  s.tankWreck = r.String("tankWreck", "");
  s.pathfinderSpeed = r.Float("pathfinderSpeed", s.pathfinderSpeed, 0.1f, 50);
  s.pathfinderAcceleration = r.Float("pathfinderAcceleration", s.pathfinderAcceleration, 0.1f, 100);
  s.sensorRange = r.Float("sensorRange", s.sensorRange, 1, 1000);
  s.trackHalfWidth = r.Float("trackHalfWidth", s.trackHalfWidth, 0.1f, 20);
  s.trackHalfLength = r.Float("trackHalfLength", s.trackHalfLength, 0.1f, 20);
  // Tracks() takes this angle's tangent, which grows without limit towards 90; at 45 degrees its
  // cast starts maxStep + 0.5 + trackHalfLength up.
  s.maxClimbAngle = r.Float("maxClimbAngle", s.maxClimbAngle, 0, 89);
  s.maxStep = r.Float("maxStep", s.maxStep, 0, 5);
  s.hullHeight = r.Float("hullHeight", s.hullHeight, 0.1f, 20);
  s.bankAngle = r.Float("bankAngle", s.bankAngle, 0, 89);
  s.bankRate = r.Float("bankRate", s.bankRate, 0, 1000);
  c.playerSlot = r.ObjectRef("playerSlot");
  c.vehicleCamera = r.ObjectRef("Cam", false);
  c.tankType = s.isPlane ? 1 : 0;
  c.audioParams.min = r.Float("audioMin", c.audioParams.min);
  c.audioParams.max = r.Float("audioMax", c.audioParams.max);
  c.audioParams.newMin = r.Float("audioNewMin", c.audioParams.newMin);
  c.audioParams.newMax = r.Float("audioNewMax", c.audioParams.newMax);
  // Checked only while no earlier field has failed. Just equality is refused: a falling range such
  // as 2 to 1 passes.
  if (r.ok() && c.audioParams.min == c.audioParams.max) r.Fail("audioMax", "must differ from audioMin");
}

}  // namespace

void RegisterVehicleComponents(engine::content::ComponentRegistry& registry) {
  registry.Register<TankController>("TankController", ReadTankController);
  registry.Register<TankBullet>("TankBullet", [](TankBullet& b, FieldReader& r) {
    b.isPlane = r.Bool("isPlane", false);
    b.speed = r.Float("speed", b.speed, 0, 1000);
    ReadExplosionFalloff(r, b.falloff);
  });
}

}  // namespace game
