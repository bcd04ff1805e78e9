// Soldiers from the shipped template in a world with physics and the
// registry: impacts of the local shot ray, footsteps, the dead-body dummy,
// team looks and the recoil of the local player's shots.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/presentation/BulletHole.h"
#include "game/presentation/DeathRagdoll.h"
#include "game/presentation/SoldierMinimapIcon.h"
#include "game/presentation/PlayerAim.h"
#include "game/presentation/PresentationSounds.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/presentation/SoldierMaterials.h"
#include "game/soldier/GameTemplates.h"
#include "game/world/GameController.h"
#include "game/world/SceneCatalog.h"
#include "game/world/types/Perk.h"
#include "tests/support/TestPaths.h"

using namespace game;

namespace {

// Records requests instead of playing them. The object pointers are not owned and Count follows
// them, so the list must be cleared before an object in it is destroyed.
struct CountingSounds : PresentationSounds {
  std::vector<std::pair<const engine::GameObject*, SoundRequest>> played;
  void Play(engine::GameObject& at, const SoundRequest& r) override { played.emplace_back(&at, r); }
  // With no second argument it counts every sound of that kind, otherwise those played within that
  // object's hierarchy, such as one soldier's.
  int Count(SoundKind k, const engine::GameObject* below = nullptr) const {
    int n = 0;
    for (const auto& [o, r] : played)
      if (r.kind == k && (!below || o->transform().IsChildOf(below->transform()))) ++n;
    return n;
  }
};

// The least a local soldier needs as its aim: a switch for standing on the ground and a sum of the
// sideways recoil it was given.
struct Grounded : PlayerAim {
  bool grounded = true;
  float side = 0;
  void AddHorizontalRecoil(float d) override { side += d; }
  void SetCameraPitch(float) override {}
  bool IsGrounded() const override { return grounded; }
  void Respawned() override {}
};

struct Looks : ::testing::Test {
  engine::World world;
  engine::LogCapture log;
  GameController* gc = nullptr;
  CountingSounds sounds;
  Grounded aim;

  // The soldier template must be installed before Soldier can make one. The physics world and the
  // sounds are registered here as well, before any test creates a wall or a soldier.
  void SetUp() override {
    log.Silence();
    std::string error;
    ASSERT_TRUE(GameTemplates::Install(world, testsupport::ContentDir(), &error)) << error;
    SceneCatalogOptions options;
    options.contentDir = testsupport::ContentDir();
    options.isMenu = true;
    options.onlyMaps = {"none"};
    gc = SceneCatalog::Build(world, options, &error);
    ASSERT_NE(gc, nullptr) << error;
    engine::PhysicsSettings still;
    // Without gravity everything stays where a test puts it, so most tests need no floor.
    still.gravity = engine::Vec3(0);
    world.Emplace<engine::PhysicsWorld>(world, still);
    world.Set<PresentationSounds>(&sounds);
  }
  // Makes a soldier and gives it two frames to settle. The local one gets the fixture's single aim
  // object, so a test should have no more than one.
  SoldierAnimator& Soldier(engine::Vec3 at, int team, bool local = false) {
    engine::GameObject* o = GameTemplates::For(world).Instantiate("Soldier", world);
    o->transform().SetPosition(at);
    auto* s = o->GetComponent<SoldierAnimator>();
    s->isPlayer = local;
    if (local) s->playerAim = &aim;
    s->team = team;
    s->primaryGun.gunId = "ak47";
    s->secondaryGun.gunId = "m1911";
    // Comes after the gun ids, and UpdateTeam after the team, because both calls work from those
    // fields.
    s->ResetAmmo(true);
    s->UpdateTeam(true);
    Frames(2);
    return *s;
  }
  engine::GameObject& Wall(engine::Vec3 at, const char* layer = "Default") {
    engine::GameObject& w = world.CreateObject("Wall");
    w.SetLayer(engine::Layers::Index(layer));
    w.transform().SetPosition(at);
    // The box is centred on the object, so its near face is half a unit closer: a wall at z = 10
    // is hit at 9.5.
    w.AddComponent<engine::BoxCollider>().size = {20, 20, 1};
    return w;
  }
  // A frame is 0.02 s, so 50 frames make a second; the durations in the tests are worked out from
  // this.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.Step(0.02f);
  }
  // Looks at root objects only; a child of that name isn't counted.
  int Named(const char* name) const {
    int n = 0;
    for (engine::GameObject* o : world.RootObjects()) n += o->name() == name;
    return n;
  }
  template <class T>
  int Live() {
    return static_cast<int>(world.FindComponents<T>().size());
  }
};

}  // namespace

TEST_F(Looks, AShotMarksTheWallWithAHoleThatExpiresAndAVehicleWithAnImpactOnly) {
  Wall({0, 1.7f, 10});
  SoldierAnimator& me = Soldier({0, 0, 0}, 0, true);
  me.aiming = true;  // along the sight line: straight ahead, no spread
  me.ShootBullet(false);
  Frames(1);
  std::vector<BulletHole*> holes = world.FindComponents<BulletHole>();
  ASSERT_EQ(holes.size(), 1u);
  const engine::Transform& hole = holes[0]->transform();
  // The hole lies slightly in front of the face at 9.5, towards the shooter, so that the two
  // surfaces don't coincide.
  EXPECT_NEAR(hole.position().z, 9.5f - BulletHole::kSurfaceOffset, 1e-3f);
  EXPECT_NEAR(hole.forward().z, -1, 1e-3f);  // facing out of the wall
  EXPECT_FALSE(holes[0]->sprite.empty());
  EXPECT_EQ(Named("BulletImpact"), 1);
  // 100 frames are 2 s: long enough for the impact to go, too short for the hole.
  Frames(100);  // the impact's own lifetime is shorter than the hole's
  EXPECT_EQ(Named("BulletImpact"), 0);
  EXPECT_EQ(Live<BulletHole>(), 1);
  Frames(static_cast<int>(BulletHole::kLifetime / 0.02f));
  EXPECT_EQ(Live<BulletHole>(), 0);

  // A vehicle is marked by the impact only.
  world.Destroy(*world.Find("Wall"));
  Wall({0, 1.7f, 10}, "Vehicles");
  // Gives the old wall time to leave the world and the new one to take its place before the shot
  // is cast.
  Frames(2);
  me.ShootBullet(false);
  Frames(1);
  EXPECT_EQ(Live<BulletHole>(), 0);
  EXPECT_EQ(Named("BulletImpact"), 1);
}

TEST_F(Looks, LiveBulletHolesAreCapped) {
  Wall({0, 1.7f, 10});
  SoldierAnimator& me = Soldier({0, 0, 0}, 0, true);
  me.aiming = true;
  // Fires 40 shots more than the cap allows, so old holes have to make room for new ones.
  for (int i = 0; i < BulletHole::kMaxLive + 40; ++i) {
    // Refilled before each shot, or the magazine would run dry long before the cap is reached.
    me.gun->magBullets = 30;
    me.currentRecoil = 0;  // keep the sight on the wall
    me.ShootBullet(false);
    Frames(1);
  }
  EXPECT_EQ(Live<BulletHole>(), BulletHole::kMaxLive);
  EXPECT_EQ(BulletHole::LiveCount(world), BulletHole::kMaxLive);
}

TEST_F(Looks, FootstepsFallByGaitWithinHearingOfTheLocalPlayer) {
  // Turned by 90 degrees the wall lies flat with its thickness of 1 upright. Its centre is at
  // -0.5, so the top is at 0, where the soldiers stand.
  Wall({0, -0.5f, 0}).transform().SetEulerAngles({90, 0, 0});  // a floor
  engine::GameObject& pond = Wall({5, 0, 0}, "Water");
  pond.GetComponent<engine::BoxCollider>()->size = {2, 1, 2};
  // A trigger doesn't block movement but can still be found as a surface. The pond spans x from 4
  // to 6, so of the three soldiers only the near one stands in it.
  pond.GetComponent<engine::BoxCollider>()->isTrigger = true;
  SoldierAnimator& me = Soldier({0, 0, 0}, 0, true);
  SoldierAnimator& near = Soldier({5, 0, 0}, 1);
  SoldierAnimator& far = Soldier({12, 0, 0}, 1);
  struct Case {
    bool running, crouched;
    int steps;     // in 4.5 s of gait
    // At 5 units the distance leaves 20 / 25 = 0.8. That makes 0.7 * 0.8 * 0.35 = 0.196 for
    // walking, 0.28 for running and 0.098 for crouching.
    float volume;  // of a step 5 away: 20 / 25 * 0.35 of the gait's own volume
  } cases[] = {{false, false, 10, 0.7f * 0.8f * 0.35f},
               {true, false, 11, 0.8f * 0.35f},
               {false, true, 8, 0.35f * 0.8f * 0.35f}};
  for (const Case& c : cases) {
    for (SoldierAnimator* s : {&me, &near, &far}) {
      s->walkAnimationSpeed = 1;
      s->running = c.running;
      s->squatting = c.crouched;
    }
    Frames(25);  // into the gait
    sounds.played.clear();
    // 225 frames of 0.02 s are the 4.5 s that the step counts are given for. The window can open
    // at any point of a stride, hence the tolerance of one step.
    Frames(225);
    EXPECT_NEAR(sounds.Count(SoundKind::Footstep, &near.gameObject()), c.steps, 1) << c.running << c.crouched;
    EXPECT_EQ(sounds.Count(SoundKind::Footstep, &far.gameObject()), 0);
    EXPECT_NEAR(sounds.Count(SoundKind::Footstep, &me.gameObject()), c.steps, 1);
    for (const auto& [o, r] : sounds.played) {
      if (!o->transform().IsChildOf(near.transform())) continue;
      EXPECT_NEAR(r.pitch, 0.7f, 1e-5f);
      EXPECT_NEAR(r.volume, c.volume, 1e-3f) << c.running << c.crouched;
      EXPECT_EQ(r.surface, "water");
    }
  }
  // The list was cleared at the start of each case, so these are the sounds of the last gait.
  for (const auto& [o, r] : sounds.played) {
    if (o->transform().IsChildOf(me.transform())) {
      EXPECT_EQ(r.surface, "ground");
    }
  }
  for (SoldierAnimator* s : {&me, &near, &far}) s->squatting = false;
  // An airborne local player takes no step until it lands.
  aim.grounded = false;
  sounds.played.clear();
  Frames(50);
  EXPECT_EQ(sounds.Count(SoundKind::Footstep, &me.gameObject()), 0);
  aim.grounded = true;
  // Two frames after landing there is exactly one step: the one held back in the air falls at once
  // and is not repeated for the time spent there.
  Frames(2);
  EXPECT_EQ(sounds.Count(SoundKind::Footstep, &me.gameObject()), 1);
}

TEST_F(Looks, TheDeadBodyDummyKeepsTheLookAndGoesAtRespawn) {
  // The local player is on team 0, which makes the mate a team-mate; its minimap icon is checked
  // for that reason.
  Soldier({0, 0, 0}, 0, true);
  SoldierAnimator& mate = Soldier({5, 0, 0}, 0);
  SoldierAnimator& juggernaut = Soldier({-5, 0, 0}, 4);
  juggernaut.SetJuggernaut();
  EXPECT_EQ(juggernaut.bodyMaterial, juggernaut.juggernautMaterial);
  EXPECT_EQ(mate.bodyMaterial, gc->teamColors[0]);
  // A juggernaut's body has a material of its own, but the helmet keeps the team colour. Team
  // numbers can exceed the list, so the index wraps.
  EXPECT_EQ(juggernaut.helmetMaterial, gc->teamColors[4 % gc->teamColors.size()]);
  const SoldierMinimapIcon* icon = mate.minimapIcon->GetComponent<SoldierMinimapIcon>();
  ASSERT_NE(icon, nullptr);
  EXPECT_TRUE(icon->shown);
  EXPECT_EQ(icon->sprite, mate.arrowSprite);

  mate.Die();
  juggernaut.Die();
  Frames(2);
  EXPECT_FALSE(icon->shown);  // a dead team-mate leaves the minimap
  std::vector<DeathRagdoll*> dummies = world.FindComponents<DeathRagdoll>();
  ASSERT_EQ(dummies.size(), 2u);
  for (DeathRagdoll* d : dummies) {
    // Each dummy points back to the soldier it was made from, which tells the two apart whatever
    // order they are found in.
    SoldierAnimator* o = d->origin.get();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(d->team, o->team);
    EXPECT_EQ(d->isJuggernaut, o == &juggernaut);
    EXPECT_EQ(d->bodyMaterial, o == &juggernaut ? juggernaut.juggernautMaterial : gc->teamColors[0]);
    EXPECT_EQ(d->juggernautHelmet->activeSelf(), o == &juggernaut);
    EXPECT_FALSE(d->cameraHold->activeSelf());  // only the local player's dummy keeps a camera
    // Euler angles may come back as 0 to 360, so a lean of -12 could read as 348. The difference
    // from 0 is signed and can be compared with the range.
    const float lean = engine::math::DeltaAngle(0, engine::math::EulerAngles(d->transform().rotation()).x);
    EXPECT_LE(lean, -10);
    EXPECT_GE(lean, -16);
  }
  mate.Respawn({5, 0, 0}, "ak47", 0, 0, false, false, 0);
  Frames(1);
  Frames(1);
  ASSERT_EQ(world.FindComponents<DeathRagdoll>().size(), 1u);
  // The mate's respawn removes its own dummy; that of the juggernaut, still dead, stays.
  EXPECT_EQ(world.FindComponents<DeathRagdoll>()[0]->origin.get(), &juggernaut);
  EXPECT_TRUE(icon->shown);
}

TEST_F(Looks, RecoilKicksAndDecaysAndLowerRecoilTakesAQuarterOff) {
  SoldierAnimator& me = Soldier({0, 0, 0}, 0, true);
  // Taken before the first shot, as the camera must return to exactly this position at the end.
  const engine::Vec3 rest = me.cameraHold->transform().localPosition();
  // Fires one shot from rest and returns the recoil after 2 frames. Both perks are measured at the
  // same moment, 0.04 s into the kick, so the two values can be compared directly.
  auto kick = [&](int perk) {
    me.perk = perk;
    Frames(100);  // everything decayed
    EXPECT_FLOAT_EQ(me.currentRecoil, 0);
    me.ShootBullet(false);
    Frames(2);  // the kick's 0.05 s, before any decay
    return me.currentRecoil;
  };
  const float normal = kick(ToInt(Perk::None));
  EXPECT_GT(normal, 0);
  EXPECT_GT(me.currentZRecoil, 0);
  EXPECT_LE(me.currentZRecoil, 0.7f);
  Frames(2);  // the camera holder follows the kick as it decays
  EXPECT_GT(me.cameraHold->transform().localPosition().z, rest.z);  // kicked back
  EXPECT_NE(aim.side, 0);
  // The same shot with the perk must give three quarters of the normal kick, for example 1.5
  // instead of 2.
  EXPECT_NEAR(kick(ToInt(Perk::LowerRecoil)), normal * 0.75f, 1e-4f);
  Frames(100);
  EXPECT_EQ(me.cameraHold->transform().localPosition(), rest);
  EXPECT_FLOAT_EQ(me.cameraRecoil, 0);
}

TEST_F(Looks, LeaningRightTwiceStandsUpAndTheOtherSideSwitches) {
  SoldierAnimator& me = Soldier({0, 0, 0}, 0, true);
  me.Lean(true);
  // 20 frames are 0.4 s. At 120 degrees a second that would be 48 degrees, so the lean has stopped
  // at its limit. Right is negative.
  Frames(20);
  EXPECT_FLOAT_EQ(me.leanDegrees, -SoldierAnimator::kLeanLimit);
  me.Lean(false);
  Frames(5);
  // Asking for the other side goes there directly instead of standing up first: 5 frames are 0.1
  // s, so -30 + 12 = -18 on the way to 30.
  EXPECT_NEAR(me.leanDegrees, -30 + 120 * 0.1f, 1e-3f);
  Frames(30);
  EXPECT_FLOAT_EQ(me.leanDegrees, 30);
  // The same side a second time cancels the lean.
  me.Lean(false);
  Frames(30);
  EXPECT_FLOAT_EQ(me.leanDegrees, 0);
}

TEST(SoldierMaterials, TeamsCycleThroughTheListAndFaultsNameTheField) {
  engine::content::ContentError error;
  auto m = SoldierMaterials::Parse(
      R"({"teamMaterials": [{"name": "a", "colour": "#FF0000"}, {"name": "b", "colour": "#00FF80"},
                            {"name": "c", "colour": "#0000FF"}],
          "juggernaut": {"name": "j", "colour": "#101010"}})",
      "materials.json", &error);
  ASSERT_TRUE(m) << error.ToString();
  // With three materials team 4 gets index 1 and team 101 index 2. The remainder of -1 is negative
  // in C++, so it has to be wrapped to index 2 to give "c".
  for (const auto& [team, name] : std::vector<std::pair<int, std::string>>{{0, "a"}, {4, "b"}, {101, "c"}, {-1, "c"}})
    EXPECT_EQ(m->ForTeam(team).name, name) << team;
  // The blue part of #00FF80 is 0x80, that is 128 of 255.
  EXPECT_NEAR(m->Find("b")->colour.z, 128 / 255.0f, 1e-6f);
  // Find covers the juggernaut's material as well as the list, and points at the member itself,
  // not at a copy.
  EXPECT_EQ(m->Find("j"), &m->juggernaut);
  EXPECT_FALSE(SoldierMaterials::Parse(R"({"teamMaterials": [{"name": "a", "colour": "red"}], "juggernaut": {"name": "j", "colour": "#101010"}})",
                                       "materials.json", &error));
  // The fault is reported with the name of the material it is in, so it can be found in the
  // content file.
  EXPECT_EQ(error.object, "a");
  EXPECT_EQ(error.field, "colour");
  // An empty list is refused at loading, because cycling through the teams needs at least one
  // material.
  EXPECT_FALSE(SoldierMaterials::Parse(R"({"teamMaterials": [], "juggernaut": {"name": "j", "colour": "#101010"}})",
                                       "materials.json", &error));
  EXPECT_EQ(error.field, "teamMaterials");
}
