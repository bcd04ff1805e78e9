// Mounted machine guns driven by the real controller: mounting with F, the
// turning limits, the magazine that never empties, shots that reach the
// host, and one soldier per emplacement.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/vehicles/HMGProp.h"
#include "game/weapons/HMG.h"
#include "tests/game/control/ControllerFixture.h"

using controltest::kFloor;
using controltest::Rig;
using engine::input::Key;

namespace {

// An emplacement on the client, 2 m ahead of the floor's centre, facing
// yaw 90 (so a mounted soldier looks along +Z), its equip point 1 m ahead.
game::HMGProp& Emplacement(Rig& rig) {
  engine::World& w = *rig.client->world;
  engine::World::CreationScope scope(w);
  engine::GameObject& root = w.CreateObject("HMGEmplacement");
  root.transform().SetPosition(kFloor + engine::Vec3(0, 1.1f, 2));
  root.transform().SetEulerAngles({0, 90, 0});
  w.CreateObject("Gun", &root);
  engine::GameObject& equip = w.CreateObject("EquipPoint", &root);
  equip.transform().SetPosition(kFloor + engine::Vec3(0, 0, 1));
  auto& prop = root.AddComponent<game::HMGProp>();
  prop.equipPoint = &equip;
  rig.client->registry->map.hmgs.emplace_back(&prop);
  return prop;
}

}  // namespace

TEST(MountedGun, MountsTurnsWithinItsLimitsFiresWithoutEmptyingAndLeaves) {
  engine::LogCapture log;
  log.Silence();
  Rig rig;
  game::HMGProp& prop = Emplacement(rig);
  rig.Step(2);
  rig.Tap(Key::F);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.anim->gun && rig.anim->gun->isHMG; }, 1));
  auto* hmg = dynamic_cast<game::HMG*>(rig.anim->gun);
  ASSERT_NE(hmg, nullptr);
  EXPECT_EQ(prop.occupant.get(), rig.anim);
  EXPECT_NEAR(rig.me->transform().eulerAngles().y, 0, 1e-3f) << "the emplacement's yaw - 90";
  const engine::Vec3 gunAt = hmg->transform().position();
  EXPECT_NEAR(gunAt.x, prop.transform().position().x, 1e-3f) << "the gun sits on the emplacement";
  EXPECT_NEAR(gunAt.z, prop.transform().position().z, 1e-3f);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Server()->currentGunId.get() == "hmg"; }, 1));

  // A second of fire at a soldier ahead: the shots reach the host through
  // the ordinary shot path, and the magazine shows 999 throughout.
  game::MultiplayerPlayer* target = &rig.ServerTarget({0, 0.45f, 6}, 100000);
  rig.Seconds(0.5f);
  EXPECT_EQ(hmg->magBullets, 999);
  rig.HoldTrigger(1);
  EXPECT_EQ(hmg->magBullets, 999);
  EXPECT_TRUE(rig.RunUntil([&] { return target->health <= target->maxHealth - 5 * hmg->damage; }, 1))
      << "at least five of about eleven shots hit; lost " << target->maxHealth - target->health;

  // Looking far up or down stops at 15 degrees; turning stops at 45 to each side.
  rig.lookPerFrame = {0, -100000};
  rig.Step(3);
  EXPECT_FLOAT_EQ(rig.ctl->cameraX, 15);
  rig.lookPerFrame = {0, 100000};
  rig.Step(3);
  EXPECT_FLOAT_EQ(rig.ctl->cameraX, -15);
  rig.lookPerFrame = {3000, 0};
  for (int i = 0; i < 200 && hmg->horizontalRotation < hmg->maxHorizontalRotation; ++i) rig.Step();
  rig.lookPerFrame = {0, 0};
  EXPECT_FLOAT_EQ(hmg->horizontalRotation, 45);
  const float yaw = rig.me->transform().eulerAngles().y;
  EXPECT_GT(yaw, 30);
  EXPECT_LE(yaw, 45 + 1e-3f);
  rig.lookPerFrame = {3000, 0};
  rig.Step(5);
  rig.lookPerFrame = {0, 0};
  EXPECT_NEAR(rig.me->transform().eulerAngles().y, yaw, 1e-3f) << "input beyond the limit turns nothing";
  const engine::Vec3 pivot = hmg->transform().position();
  EXPECT_NEAR(pivot.x, gunAt.x, 1e-3f) << "the gun pivots in place";
  EXPECT_NEAR(pivot.z, gunAt.z, 1e-3f);


  rig.Tap(Key::F);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.anim->gun && !rig.anim->gun->isHMG; }, 1));
  EXPECT_EQ(prop.occupant.get(), nullptr);
  EXPECT_EQ(log.Count("Mounted gun aiming: not available yet"), 0);
}

TEST(MountedGun, TwoSoldiersCannotManOneEmplacement) {
  engine::LogCapture log;
  log.Silence();
  Rig rig;
  game::HMGProp& prop = Emplacement(rig);
  // Another soldier's presentation already mans it.
  engine::GameObject& other = rig.client->world->CreateObject("Other");
  auto& otherAnim = other.AddComponent<game::SoldierAnimator>();
  prop.occupant = &otherAnim;
  other.transform().SetPosition(prop.equipPoint->transform().position());
  rig.Step(2);
  EXPECT_FALSE(rig.ctl->hmgNearby) << "no offer to mount an emplacement in use";
  rig.Tap(Key::F);
  rig.Seconds(1);
  EXPECT_FALSE(rig.anim->gun->isHMG);
  EXPECT_EQ(prop.occupant.get(), &otherAnim);
  EXPECT_EQ(rig.Server()->currentGunId.get(), "ak47");

  // Once it is free again, it can be manned.
  prop.occupant.reset();
  rig.Step(2);
  rig.Tap(Key::F);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.anim->gun && rig.anim->gun->isHMG; }, 1));
  EXPECT_EQ(prop.occupant.get(), rig.anim);
}
