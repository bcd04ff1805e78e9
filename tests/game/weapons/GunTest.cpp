/*
 * Tests a gun's behaviour without a player or content files. The fixture builds a rifle by hand
 * from empty objects, and its tests switch attachments and skins, then read back which objects and
 * renderers are on. A recording holder captures the animation flags that SetAttachment sends. The
 * later tests use bare guns and tables of numbers for pellets, ammunition and the conditions for a
 * reload.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunHolder.h"

using namespace game;

namespace {

struct Renderer : engine::Component {};

// Keeps each flag change in call order, so a test can check the sequence and not just the final
// state. The other overrides do nothing or return a neutral value.
struct FlagHolder : GunHolder {
  std::vector<std::pair<std::string, bool>> flags;
  void SetAnimationBool(std::string_view n, bool v) override { flags.emplace_back(std::string(n), v); }
  Gun* HeldGun() const override { return nullptr; }
  bool HolderIsDead() const override { return false; }
  bool HolderIsLocalPlayer() const override { return false; }
  void StopReload() override {}
  void RefreshAmmoDisplay() override {}
};

// A rifle with every part: sights, red dot, ACOG, suppressor, two skins.
struct RifleFixture : ::testing::Test {
  engine::World world;
  Gun* gun = nullptr;
  engine::GameObject *sights, *redDot, *acog, *acogScope, *suppressor, *muzzle;
  Renderer *plainMesh, *goldMesh;

  void SetUp() override {
    // The scope stays open until SetUp returns, so the gun's fields can be filled after
    // AddComponent. The suppressor test relies on this: it reads the recorded muzzle position at
    // once, without a world step, and finds the value wired here.
    engine::World::CreationScope scope(world);
    engine::GameObject& root = world.CreateObject("M16");
    auto part = [&](const char* name) { return &world.CreateObject(name, &root); };
    sights = part("Sights");
    redDot = part("RedDot");
    acog = part("Acog");
    acogScope = part("AcogScope");
    suppressor = part("Suppressor");
    muzzle = part("Muzzle");
    muzzle->transform().SetLocalPosition({0, 0.1f, 0.6f});
    plainMesh = &part("Plain")->AddComponent<Renderer>();
    goldMesh = &part("Gold")->AddComponent<Renderer>();
    gun = &root.AddComponent<Gun>();
    gun->gunId = "m4a1";
    gun->regularSights = sights;
    gun->redDot = redDot;
    gun->acog = acog;
    gun->acogScopeRenderer = acogScope;
    gun->suppressor = suppressor;
    gun->muzzleRenderer = muzzle;
    // The numbers are skin ids, not positions in the list: the second entry answers to 7.
    gun->skins = {Camo{0, {plainMesh}}, Camo{7, {goldMesh}}};
    gun->aimMultiplier = 1.2f;
  }
};

}  // namespace

TEST_F(RifleFixture, AttachmentsSwitchPartsScopeAndFlags) {
  FlagHolder holder;
  gun->SetAttachment(ToInt(Attachment::ACOG), &holder);
  EXPECT_TRUE(acog->activeSelf());
  EXPECT_FALSE(sights->activeSelf());
  EXPECT_TRUE(gun->scoped);
  EXPECT_EQ(gun->scopeRenderer.get(), acogScope);
  // The ACOG brings its own multiplier of 1.5 in place of the gun's 1.2. The red dot below gets
  // 1.2 again, so the base value must survive the switch.
  EXPECT_FLOAT_EQ(gun->GetAimMultiplier(), 1.5f);
  EXPECT_TRUE(gun->AttachmentIsOn(ToInt(Attachment::ACOG)));
  EXPECT_EQ(holder.flags.back(), (std::pair<std::string, bool>{"isACOG", true}));

  // Drops what the first switch recorded, so the exact comparison below sees the second call
  // alone.
  holder.flags.clear();
  gun->SetAttachment(ToInt(Attachment::RedDot), &holder);
  EXPECT_FALSE(gun->scoped);
  EXPECT_FALSE(acog->activeSelf());
  EXPECT_TRUE(redDot->activeSelf());
  EXPECT_FLOAT_EQ(gun->GetAimMultiplier(), 1.2f);
  // Both sight flags are lowered before the new one is raised, so red dot appears twice: first
  // false, then true. Raising it first would leave it off at the end.
  EXPECT_EQ(holder.flags, (std::vector<std::pair<std::string, bool>>{
                              {"isRedDot", false}, {"isACOG", false}, {"isRedDot", true}}));

  // Out of range: parts cleared, nothing shown.
  gun->SetAttachment(9);
  EXPECT_FALSE(sights->activeSelf());
  EXPECT_FALSE(redDot->activeSelf());
  // The number is stored even though no part matches it, so currentAttachment alone does not prove
  // that an attachment is offered.
  EXPECT_EQ(gun->currentAttachment, 9);
  EXPECT_FALSE(gun->HasAttachment(9));
  EXPECT_FALSE(gun->HasAttachment(ToInt(Attachment::None)));
}

TEST_F(RifleFixture, SuppressorTwiceMovesTheFlashOnce) {
  const engine::Vec3 recorded = gun->originalFlashLocation;
  EXPECT_FLOAT_EQ(recorded.z, 0.6f);
  gun->SetAttachment(ToInt(Attachment::Suppressor));
  // The second call must not push the flash further: 0.6 plus 0.2 is 0.8, while a move added to
  // the current position would reach 1.0.
  gun->SetAttachment(ToInt(Attachment::Suppressor));
  EXPECT_NEAR(muzzle->transform().position().z, 0.8f, 1e-5f);
  EXPECT_TRUE(sights->activeSelf());
  EXPECT_TRUE(suppressor->activeSelf());
  gun->SetAttachment(ToInt(Attachment::None));
  // Taking the suppressor off brings the flash back to the recorded 0.6.
  EXPECT_NEAR(muzzle->transform().position().z, 0.6f, 1e-5f);
  EXPECT_FALSE(suppressor->activeSelf());
}

TEST_F(RifleFixture, MissingPartIsNotOffered) {
  // An attachment is offered only while the gun refers to its part, so clearing the reference
  // withdraws the red dot and leaves the suppressor alone.
  gun->redDot.reset();
  EXPECT_FALSE(gun->HasAttachment(ToInt(Attachment::RedDot)));
  EXPECT_TRUE(gun->HasAttachment(ToInt(Attachment::Suppressor)));
}

TEST_F(RifleFixture, SkinsEnableOnlyTheChosenLook) {
  gun->SetSkin(7);
  EXPECT_TRUE(goldMesh->enabled());
  EXPECT_FALSE(plainMesh->enabled());
  EXPECT_TRUE(plainMesh->gameObject().activeSelf());  // objects stay active
  EXPECT_TRUE(gun->SkinIsOn(7));
  EXPECT_FALSE(gun->SkinIsOn(0));
  EXPECT_FALSE(gun->SkinIsOn(3));  // not offered
  // The renderer is still enabled here, yet the skin no longer counts as on: its object must be
  // active as well.
  goldMesh->gameObject().SetActive(false);
  EXPECT_FALSE(gun->SkinIsOn(7));
  gun->SetSkin(7);  // showing a skin activates its objects
  EXPECT_TRUE(gun->SkinIsOn(7));
}

TEST_F(RifleFixture, SingleSkinModelsShowOnlyTheDefault) {
  gun->skins = {Camo{0, {plainMesh}}};
  EXPECT_TRUE(gun->SkinIsOn(0));
  // The length of the list decides here, not the mesh: with a single entry, skin 7 is reported off
  // although it is the one listed.
  gun->skins = {Camo{7, {goldMesh}}};
  EXPECT_FALSE(gun->SkinIsOn(0));
  EXPECT_FALSE(gun->SkinIsOn(7));  // one entry: only None counts
}

TEST_F(RifleFixture, BoltLoadedFromFirstActivationAndClearedByAShot) {
  // The first step activates the gun, and that loads the bolt before any ammunition is set.
  world.Step(0.02f);
  EXPECT_TRUE(gun->boltLoaded);
  gun->magSize = 30;
  gun->SetAmmo(30, 90);
  gun->ConsumeShot();
  EXPECT_EQ(gun->magBullets, 29);
  EXPECT_FALSE(gun->boltLoaded);
  // One round is missing, so the reload moves one: 29 becomes 30, the reserve drops from 90 to 89,
  // and the bolt is loaded again.
  gun->CompleteMagazineReload();
  EXPECT_EQ(gun->magBullets, 30);
  EXPECT_EQ(gun->totalBullets, 89);
  EXPECT_TRUE(gun->boltLoaded);
}

// A scatter of 0 and a scatter of 1 both mean one ray and no shotgun; the shotgun flag starts at
// 2.
TEST(Gun, PelletCountsAndShotgunFlag) {
  engine::World world;
  Gun& g = world.CreateObject("g").AddComponent<Gun>();
  struct Case {
    int scatter, rays;
    bool shotgun;
  } cases[] = {{0, 1, false}, {1, 1, false}, {8, 8, true}, {2, 2, true}};
  for (const Case& c : cases) {
    g.shotgunScatterBullets = c.scatter;
    EXPECT_EQ(g.GetShotgunBullets(), c.rays) << c.scatter;
    EXPECT_EQ(g.GetIsShotgun(), c.shotgun) << c.scatter;
  }
}

// A reload moves the smaller of the free room and the reserve. With 12 of 30 loaded the room is
// 18, so a reserve of 100 ends at 82, while a reserve of 10 is used up and leaves 22 in the
// magazine.
TEST(Gun, MagazineReloadArithmetic) {
  struct Case {
    int magSize, mag, reserve, magAfter, reserveAfter;
  } cases[] = {
      {30, 12, 10, 22, 0},  // reserve smaller than the room
      {30, 12, 100, 30, 82},
      {30, 10, 5, 15, 0},
      {30, 29, 100, 30, 99},
      {30, 12, 18, 30, 0},  // exactly enough: the else branch empties the reserve
  };
  for (const Case& c : cases) {
    int mag = c.mag, reserve = c.reserve;
    Gun::MagazineReload(c.magSize, mag, reserve);
    EXPECT_EQ(mag, c.magAfter) << c.mag << "/" << c.reserve;
    EXPECT_EQ(reserve, c.reserveAfter) << c.mag << "/" << c.reserve;
  }
}

// The three cases isolate the conditions: 8 of 8 has no room, 7 with no reserve has nothing to
// load, and 7 with one spare round meets both.
TEST(Gun, ReloadNeedsRoomAndReserveAndTheMountedGunNeverEmpties) {
  engine::World world;
  Gun& g = world.CreateObject("g").AddComponent<Gun>();
  g.magSize = 8;
  g.SetAmmo(8, 10);
  EXPECT_FALSE(g.CanStartReload());
  g.SetAmmo(7, 0);
  EXPECT_FALSE(g.CanStartReload());
  g.SetAmmo(7, 1);
  EXPECT_TRUE(g.CanStartReload());
  g.isHMG = true;
  // The mounted gun keeps its 999 rounds after a shot, although magSize is still 8 and the reserve
  // is empty.
  g.SetAmmo(999, 0);
  g.ConsumeShot();
  EXPECT_EQ(g.magBullets, 999);
}
