/*
 * Turns a gun's raw statistics into bar widths and applies them to the menu widget. Compute is
 * pure arithmetic on the gun, UpdateWeapon writes its results, and the world holds the pointer
 * through which the widget is found.
 */
#include "game/weapons/WeaponStats.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/weapons/Gun.h"

namespace game {

namespace {

void SetBar(const engine::Handle<engine::GameObject>& bar, float value) {
  engine::GameObject* o = bar.get();
  if (!o) return;
  engine::Transform& t = o->transform();
  // Only the width changes; the height is kept.
  t.SetLocalScale({value, t.localScale().y, 0.0f});
}

}  // namespace

WeaponStats* WeaponStats::instance(engine::World& world) { return world.Get<WeaponStats>(); }

void WeaponStats::OnCreate() { world().Set<WeaponStats>(this); }

void WeaponStats::OnDestroy() {
  // Clears the slot only if it still points here, so a newer widget stays registered.
  if (world().Get<WeaponStats>() == this) world().Set<WeaponStats>(nullptr);
}

WeaponBars WeaponStats::Compute(const Gun& gun) {
  WeaponBars b;
  const bool pellets = gun.shotgunScatterBullets >= 2;

  // Damage above 50 counts half: 80 gives 50 + 15 = 65, a bar of 0.65.
  float d = gun.damage <= 50 ? static_cast<float>(gun.damage)
                             : 50.0f + (static_cast<float>(gun.damage) - 50.0f) * 0.5f;
  d = d / 100.0f;
  if (pellets) d = d * static_cast<float>(gun.shotgunScatterBullets) * 0.5f;
  b.damage = std::min(d, 1.0f);

  float t = gun.shootSpeed;
  if (gun.boltAction) t += gun.boltReloadTime;
  // Rounds per minute over 1000: 0.1 s between shots gives 600, so 0.6, or 0.45 when
  // semi-automatic.
  float r = 60.0f / t / 1000.0f;
  if (!gun.fullAuto && !gun.boltAction) r = r * 0.75f;
  b.rate = r;

  b.magazine = static_cast<float>(gun.magSize) / 75.0f;
  b.stability = std::min(1.5f / (gun.recoil + gun.zRecoil + 0.5f), 1.0f);

  float g = gun.maxDetectionRange;
  if (pellets) g = g / 1.5f;
  b.range = std::min(g / 75.0f, 1.0f);
  return b;
}

void WeaponStats::UpdateWeapon(const Gun& gunTemplate) {
  const WeaponBars b = Compute(gunTemplate);
  SetBar(damageBar, b.damage);
  SetBar(rateBar, b.rate);
  SetBar(magazineBar, b.magazine);
  SetBar(stabilityBar, b.stability);
  SetBar(rangeBar, b.range);
}

}  // namespace game
