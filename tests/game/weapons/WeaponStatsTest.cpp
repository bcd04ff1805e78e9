/*
 * Checks how a gun's statistics become the bars of the weapon display. Most tests change a few
 * fields of the fixture's gun and compare Compute with worked figures; the last one lets
 * UpdateWeapon write a bar into an object's scale.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/weapons/WeaponStats.h"

using namespace game;

namespace {

struct GunStatBars : ::testing::Test {
  engine::World world;
  Gun& gun = world.CreateObject("gun").AddComponent<Gun>();
  void SetUp() override {
    gun.damage = 30;
    gun.shootSpeed = 0.1f;
    gun.magSize = 30;
    gun.maxDetectionRange = 60;
  }
};

}  // namespace

// The bar is not one straight line: 30 gives 0.3 and 50 gives 0.5, but 70 gives 0.6. Pellets raise
// it, so 20 with eight pellets reaches 0.8, while a count of 1 changes nothing.
TEST_F(GunStatBars, DamageBar) {
  struct Case {
    int damage, pellets;
    float bar;
  } cases[] = {{30, 0, 0.3f}, {70, 0, 0.6f}, {200, 0, 1.0f}, {20, 8, 0.8f}, {50, 1, 0.5f}};
  for (const Case& c : cases) {
    gun.damage = c.damage;
    gun.shotgunScatterBullets = c.pellets;
    EXPECT_NEAR(WeaponStats::Compute(gun).damage, c.bar, 1e-6f) << c.damage << "x" << c.pellets;
  }
}

// The figures fit 0.06 divided by the seconds per shot: 0.06 / 0.2 is 0.3 for full automatic, and
// semi-automatic gets three quarters of that. The bolt time is added to the interval, so 0.06 /
// (0.5 + 1.0) is 0.04.
TEST_F(GunStatBars, RateBar) {
  gun.shootSpeed = 0.2f;
  EXPECT_NEAR(WeaponStats::Compute(gun).rate, 0.225f, 1e-6f);  // semi-automatic
  gun.fullAuto = true;
  EXPECT_NEAR(WeaponStats::Compute(gun).rate, 0.3f, 1e-6f);
  gun.fullAuto = false;
  gun.boltAction = true;
  gun.shootSpeed = 0.5f;
  gun.boltReloadTime = 1.0f;
  EXPECT_NEAR(WeaponStats::Compute(gun).rate, 0.04f, 1e-6f);
}

TEST_F(GunStatBars, MagazineStabilityAndRange) {
  gun.magSize = 100;
  gun.recoil = 1.0f;
  gun.zRecoil = 1.0f;
  WeaponBars b = WeaponStats::Compute(gun);
  EXPECT_NEAR(b.magazine, 100.0f / 75.0f, 1e-6f);  // not clamped
  EXPECT_NEAR(b.stability, 0.6f, 1e-6f);
  EXPECT_NEAR(b.range, 0.8f, 1e-6f);
  gun.recoil = 0;
  gun.zRecoil = 0;
  gun.maxDetectionRange = 300;
  b = WeaponStats::Compute(gun);
  EXPECT_FLOAT_EQ(b.stability, 1.0f);
  EXPECT_FLOAT_EQ(b.range, 1.0f);
  gun.shotgunScatterBullets = 8;
  gun.maxDetectionRange = 45;
  EXPECT_NEAR(WeaponStats::Compute(gun).range, 0.4f, 1e-6f);  // pellets shorten the range
}

TEST_F(GunStatBars, UpdateWeaponScalesTheBarsAndFlattensDepth) {
  engine::World::CreationScope scope(world);
  auto& widget = world.CreateObject("stats").AddComponent<WeaponStats>();
  engine::GameObject& bar = world.CreateObject("damage");
  bar.transform().SetLocalScale({0.5f, 2.0f, 3.0f});
  // Only this bar is assigned, so UpdateWeapon has to cope with the others being unset. Damage 30
  // gives x 0.3, y keeps its 2, and z becomes 0.
  widget.damageBar = &bar;
  widget.UpdateWeapon(gun);
  EXPECT_EQ(bar.transform().localScale(), engine::Vec3(0.3f, 2.0f, 0.0f));
}
