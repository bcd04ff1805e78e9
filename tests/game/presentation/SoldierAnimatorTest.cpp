/*
 * Drives a soldier by direct calls and fixed world steps, and checks its ammunition, weapon slots,
 * changes by id, death and respawn, shell-by-shell reloading and mounted guns. The fixture gives
 * the soldier only gun ids; the gun object comes from a forced ammo reset, a weapon change or a
 * respawn. Delayed changes finish only while Frames steps the world, so the timed tests check the
 * state shortly before and shortly after the expected moment.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatorStateMachine.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/vehicles/HMGProp.h"
#include "game/weapons/ShotgunReload.h"
#include "game/world/GameController.h"
#include "game/world/SceneCatalog.h"
#include "game/world/types/Perk.h"
#include "tests/support/TestPaths.h"

using namespace game;

namespace {

// A registry with the shipped guns (no maps needed) and one soldier.
struct Presentation : ::testing::Test {
  engine::World world;
  engine::LogCapture log;
  SoldierAnimator* soldier = nullptr;
  engine::GameObject* anchor = nullptr;

  void SetUp() override {
    log.Silence();
    SceneCatalogOptions options;
    options.contentDir = testsupport::ContentDir();
    options.isMenu = true;
    options.onlyMaps = {"none"};
    std::string error;
    ASSERT_NE(SceneCatalog::Build(world, options, &error), nullptr) << error;
    // The scope stays open until SetUp returns, so the anchor and both gun ids are already
    // assigned when it closes.
    engine::World::CreationScope scope(world);
    engine::GameObject& root = world.CreateObject("Soldier");
    anchor = &world.CreateObject("GunAnchor", &root);
    soldier = &root.AddComponent<SoldierAnimator>();
    soldier->gunAnchor = anchor;
    soldier->primaryGun.gunId = "ak47";
    soldier->secondaryGun.gunId = "m1911";
  }
  // At the default step, n frames are n * 0.02 s; the timing checks below count on this, for
  // example 14 frames for 0.28 s.
  void Frames(int n, float dt = 0.02f) {
    for (int i = 0; i < n; ++i) world.Step(dt);
  }
};

}  // namespace

TEST_F(Presentation, AmmoResetFillsSlotsAndAppliesPerksToTheLocalPlayerOnly) {
  struct Case {
    Perk perk;
    bool local;
    int grenades, flashbangs, primaryReserve;
  } cases[] = {
      {Perk::None, true, 1, 1, 120},
      {Perk::ExtraAmmo, true, 1, 1, 180},
      {Perk::ExtraAmmo, false, 1, 1, 120},  // another soldier's perks are not known here
      {Perk::ExtraGrenade, true, 2, 1, 120},
      {Perk::ExtraFlashbang, true, 1, 3, 120},
  };
  // One soldier goes through all the rows, so each reset must start again from the gun's own
  // amounts. The reserve goes from 120 * 1.5 = 180 in the second row back to 120 in the third,
  // which would fail if the bonus were kept or added up.
  for (const Case& c : cases) {
    soldier->perk = ToInt(c.perk);
    soldier->isPlayer = c.local;
    soldier->ResetAmmo(false);
    EXPECT_EQ(soldier->primaryGun.magBullets, 30);
    EXPECT_EQ(soldier->primaryGun.totalBullets, c.primaryReserve) << ToInt(c.perk);
    EXPECT_EQ(soldier->grenades, c.grenades);
    EXPECT_EQ(soldier->flashbangs, c.flashbangs);
  }
  // Truncated: m1911 keeps 42, times 1.5 is 63; a reserve of 5 would give 7.
  soldier->perk = ToInt(Perk::ExtraAmmo);
  soldier->isPlayer = true;
  soldier->ResetAmmo(false);
  EXPECT_EQ(soldier->secondaryGun.totalBullets, 63);
}

TEST_F(Presentation, SlotChangeCreatesTheSlotGunAfterTheDelayAndSavesAmmunition) {
  soldier->ResetAmmo(true);  // forced: the primary is made at once
  ASSERT_NE(soldier->gun, nullptr);
  EXPECT_EQ(soldier->gun->GetGunId(), "ak47");
  // The object's name does not match the gun id, so a gun has to be identified by GetGunId and not
  // by its object name.
  EXPECT_EQ(soldier->gun->gameObject().name(), "M16");
  EXPECT_EQ(soldier->primaryGun.instantiatedGun.get(), soldier->gun);
  // 11 and 40 differ from the full 30 and 120, so finding them in the slot later proves they were
  // saved from the gun.
  soldier->gun->SetAmmo(11, 40);

  soldier->ChangeWeapon(true, false, true, false);  // the slot already held: nothing at all
  EXPECT_FALSE(soldier->changingWeapon);

  soldier->ChangeWeapon(false, false, true, false);
  EXPECT_TRUE(soldier->changingWeapon);
  EXPECT_TRUE(soldier->AnimationInProgress(false, false, false, false));
  // With the third argument true a weapon change no longer counts as an animation in progress; the
  // same state reads as busy one line above.
  EXPECT_FALSE(soldier->AnimationInProgress(false, false, true, false));
  Frames(14);  // 0.28 s: still changing
  EXPECT_TRUE(soldier->changingWeapon);
  // 16 frames in all, 0.32 s, so a standing change has to end between 0.28 s and 0.32 s.
  Frames(2);
  EXPECT_FALSE(soldier->changingWeapon);
  EXPECT_EQ(soldier->gun->GetGunId(), "m1911");
  EXPECT_EQ(soldier->primaryGun.magBullets, 11);  // saved on leaving
  EXPECT_EQ(soldier->primaryGun.totalBullets, 40);
  EXPECT_EQ(soldier->secondaryGun.instantiatedGun.get(), soldier->gun);
  EXPECT_EQ(soldier->gun->magBullets, 7);
}

TEST_F(Presentation, ChangeByIdGivesAFullMagazineAndRefusesWhileChanging) {
  // Running lengthens the change: it is still going after 29 frames (0.58 s) and done after 31
  // (0.62 s), about twice the standing time.
  soldier->running = true;
  soldier->ChangeWeapon("svd", 0, 0, false);
  // This second request comes while the first is still waiting. It is dropped, not queued, so the
  // svd is the gun that arrives.
  soldier->ChangeWeapon("p90", 0, 0, false);
  EXPECT_TRUE(log.Contains("change interrupted"));
  Frames(29);  // running: 0.6 s
  EXPECT_TRUE(soldier->changingWeapon);
  Frames(2);
  ASSERT_NE(soldier->gun, nullptr);
  EXPECT_EQ(soldier->gun->GetGunId(), "svd");
  // The change was asked for with both counts 0, yet the gun arrives with a full magazine of 10
  // and a reserve of 1000.
  EXPECT_EQ(soldier->gun->magBullets, 10);
  EXPECT_EQ(soldier->gun->totalBullets, 1000);

  soldier->ChangeWeapon("", 0, 0, true);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no gun id!"));
  // A refused change must leave the gun in hand and the changing flag off, or later changes would
  // be taken for interrupted ones.
  EXPECT_EQ(soldier->gun->GetGunId(), "svd");
  EXPECT_FALSE(soldier->changingWeapon);
}

TEST_F(Presentation, DieAndRespawnAfterTheDelay) {
  engine::GameObject& model = world.CreateObject("Model", &soldier->gameObject());
  // The body hangs below animatedModel because hiding and showing are checked on the child's own
  // active flag.
  engine::GameObject& body = world.CreateObject("Body", &model);
  soldier->animatedModel = &model;
  soldier->aiming = true;
  soldier->Die();
  EXPECT_TRUE(soldier->isDead);
  EXPECT_FALSE(soldier->aiming);
  EXPECT_FALSE(body.activeSelf());

  soldier->Respawn({10, 0, 5}, "mp7", 0, 0, true, false, 0.5f);
  EXPECT_EQ(soldier->transform().position(), engine::Vec3(10, 0, 5));  // placed at once
  // The position changes at once but life returns after the 0.5 s delay: still dead at 20 frames
  // (0.4 s), alive at 26 (0.52 s).
  Frames(20);
  EXPECT_TRUE(soldier->isDead);
  Frames(6);
  EXPECT_FALSE(soldier->isDead);
  EXPECT_TRUE(body.activeSelf());
  ASSERT_NE(soldier->gun, nullptr);
  EXPECT_EQ(soldier->gun->GetGunId(), "mp7");
}

TEST_F(Presentation, ShellByShellReloadLoadsOneCartridgePerCycleAndStopsWhenEmpty) {
  engine::GameObject& model = world.CreateObject("Model", &soldier->gameObject());
  soldier->ChangeWeapon("m870", 0, 0, true);
  ASSERT_NE(soldier->gun, nullptr);
  soldier->gun->SetAmmo(2, 1);
  // The flag is set by hand because no reload was started through the soldier; the cycle below is
  // what has to clear it.
  soldier->reloading = true;
  engine::anim::AnimatorStateMachine animation;
  // The reload step is handed nothing but this state machine, whose animated object is a child of
  // the soldier.
  animation.SetAnimatedObject(&model);
  ShotgunReload step;
  step.OnStateEnter(animation, 0);
  // Entering and leaving make one full cycle, which moves one cartridge: 2 in the magazine and 1
  // in reserve become 3 and 0.
  step.OnStateExit(animation, 0);
  EXPECT_EQ(soldier->gun->magBullets, 3);
  EXPECT_EQ(soldier->gun->totalBullets, 0);
  EXPECT_FALSE(soldier->reloading);  // the reserve ran out: the reload ends

  // A cycle that was interrupted (the reload flag went off) moves nothing.
  soldier->gun->SetAmmo(3, 5);
  // The reserve is 5 this time, so an empty reserve cannot be the reason the magazine stays at 3.
  step.OnStateEnter(animation, 0);
  step.OnStateUpdate(animation, 0);  // no controller: "Reloading" reads false
  step.OnStateExit(animation, 0);
  EXPECT_EQ(soldier->gun->magBullets, 3);
}

TEST_F(Presentation, MountingTheNearestEmplacementAndLeavingIt) {
  GameController* gc = GameController::instance(world);
  engine::GameObject* near = nullptr;
  // Returns the gun model and not the root, because the model is the part that disappears while a
  // soldier holds the gun.
  auto emplacement = [&](engine::Vec3 at) {
    engine::World::CreationScope scope(world);
    engine::GameObject& root = world.CreateObject("HMGEmplacement");
    root.transform().SetPosition(at);
    engine::GameObject& model = world.CreateObject("Gun", &root);
    engine::GameObject& equip = world.CreateObject("EquipPoint", &root);
    auto& prop = root.AddComponent<HMGProp>();
    prop.equipPoint = &equip;
    gc->map.hmgs.emplace_back(&prop);
    return &model;
  };
  emplacement({10, 0, 0});  // out of reach
  // The near emplacement is listed second, so a search that simply took the first entry would fail
  // the check on its model.
  near = emplacement({2, 0, 0});
  soldier->ResetAmmo(true);
  // The second argument asks for a mounted gun instead of a slot; the last one skips the delay, so
  // the gun can be checked without stepping a frame.
  soldier->ChangeWeapon(true, true, true, true);
  ASSERT_NE(soldier->gun, nullptr);
  EXPECT_TRUE(soldier->gun->isHMG);
  EXPECT_EQ(soldier->gun->magBullets, 999);
  EXPECT_EQ(soldier->gun->totalBullets, 0);
  ASSERT_NE(soldier->occupiedHMG.get(), nullptr);
  // The link runs both ways, soldier to emplacement and back, and the soldier's side must be
  // cleared on leaving.
  EXPECT_EQ(soldier->occupiedHMG->occupant.get(), soldier);
  EXPECT_FALSE(near->activeSelf());
  EXPECT_TRUE(soldier->CanChangeToWeapon(true));  // on the mounted gun any slot may be drawn

  soldier->ChangeWeapon(true, false, true, false);  // back to the rifle
  Frames(16);
  EXPECT_EQ(soldier->gun->GetGunId(), "ak47");
  EXPECT_EQ(soldier->occupiedHMG.get(), nullptr);
  EXPECT_TRUE(near->activeSelf());
  EXPECT_EQ(soldier->primaryGun.magBullets, 30);  // the mounted gun's count is not saved into a slot
}
