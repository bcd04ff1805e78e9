// The local controller driven by scripted device input on a client of a
// dedicated server: movement, look, firing in every mode, reloads, the
// refusals before the round starts, the out-of-bounds timer, and what
// reaches the host.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/core/Log.h"
#include "game/control/ControllerHud.h"
#include "game/match/MultiplayerManager.h"
#include "game/vehicles/TankController.h"
#include "game/vehicles/TankProp.h"
#include "game/world/types/TankType.h"
#include "game/weapons/Grenade.h"
#include "game/weapons/Gun.h"
#include "game/world/GameController.h"
#include "tests/game/control/ControllerFixture.h"

using namespace controltest;
using engine::input::Key;
using engine::input::MouseButton;

namespace {

float Horizontal(engine::Vec3 a, engine::Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// A HUD that only carries the player's sensitivity.
struct SensitivityHud : game::ControllerHud {
  float sensitivity = kDefaultSensitivity;
  void SetCrosshair(bool, float) override {}
  void SetVehicleCrosshair(bool) override {}
  void SetHitMarker(float) override {}
  void SetOutOfBounds(bool, int) override {}
  void SetPrompts(bool, bool) override {}
  bool ToggleMinimap() override { return true; }
  float Sensitivity() const override { return sensitivity; }
};

}  // namespace

TEST(SoldierController, WalkingSidewaysRunningAndStandingStill) {
  Rig rig;
  const float walk = rig.ctl->walkSpeed;
  struct Case {
    std::vector<Key> keys;
    float expected;  // metres in 2 s
  } cases[] = {
      {{Key::W}, walk * 1.5f * 2},  // forward motion is half again as fast as sideways
      {{Key::D}, walk * 2},
      {{Key::W, Key::LeftShift}, walk * 1.5f * 2 * rig.ctl->runSpeed / walk},
      {{Key::S, Key::LeftShift}, walk * 1.5f * 2},  // backwards never runs
  };
  for (const Case& c : cases) {
    rig.Place({0, 0, -10}, 0);
    const engine::Vec3 start = rig.Position();
    for (Key k : c.keys) rig.Key(k, true);
    rig.Seconds(2);
    for (Key k : c.keys) rig.Key(k, false);
    const float moved = Horizontal(rig.Position(), start);
    EXPECT_NEAR(moved, c.expected, c.expected * 0.08f) << engine::input::KeyName(c.keys[0]);
  }
  // The host hears the stance every movement update.
  rig.Key(Key::W, true);
  rig.Key(Key::LeftShift, true);
  rig.Place({0, 0, -10}, 0);
  EXPECT_TRUE(rig.anim->running);
  EXPECT_TRUE(rig.Server()->running);
}

TEST(SoldierController, AJumpLeavesTheGroundAndLands) {
  Rig rig;
  const float floorY = rig.Position().y;
  ASSERT_TRUE(rig.ctl->isGrounded);
  rig.Key(Key::Space, true);
  float highest = floorY;
  bool leftGround = false;
  for (int f = 0; f < 100; ++f) {
    rig.Step();
    highest = std::max(highest, rig.Position().y);
    leftGround |= !rig.ctl->isGrounded;
  }
  EXPECT_TRUE(leftGround);
  EXPECT_GT(highest - floorY, 0.4f);
  EXPECT_TRUE(rig.ctl->isGrounded);
  EXPECT_NEAR(rig.Position().y, floorY, 0.05f);
}

TEST(SoldierController, ForwardInputClimbsALadder) {
  Rig rig;
  rig.MakeBox("Ladder", kFloor + engine::Vec3(0, 3, 0.6f), {0.8f, 6, 0.3f}, "Ladder");
  rig.Place({0, 0, 0}, 0);
  const float startY = rig.Position().y;
  rig.Key(Key::W, true);
  rig.Key(Key::LeftShift, true);
  rig.Seconds(1);
  EXPECT_TRUE(rig.ctl->climbingLadder);
  EXPECT_FALSE(rig.anim->running);  // no running while climbing
  EXPECT_GT(rig.Position().y - startY, 0.75f);
  // The body and the arms show the climb.
  const engine::anim::Animator* a = rig.anim->GetAnimator();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->CurrentStateName(a->LayerIndex("Base")), "Climb");
  EXPECT_EQ(a->CurrentStateName(a->LayerIndex("Actions")), "Climb");
}

TEST(SoldierController, PitchStaysWithinTheLimitAndYawTurnsTheBody) {
  Rig rig;
  rig.lookPerFrame = {0, -100000};
  rig.Step(5);
  EXPECT_FLOAT_EQ(rig.ctl->cameraX, 45);
  rig.lookPerFrame = {0, 100000};
  rig.Step(5);
  EXPECT_FLOAT_EQ(rig.ctl->cameraX, -45);
  rig.lookPerFrame = {100, 0};
  const float yaw = rig.me->transform().eulerAngles().y;
  rig.Step(1);
  // fov 60, sensitivity 5: 100 * 0.02 * 5^1.5 / 1000 degrees to the right.
  EXPECT_NEAR(rig.me->transform().eulerAngles().y - yaw, 100 * 0.02f * std::pow(5.f, 1.5f) / 1000, 1e-3f);
}

TEST(SoldierController, AimingNarrowsTheFieldOfViewByTheGunsMultiplier) {
  Rig rig("l96");
  rig.Mouse(MouseButton::Right, true);
  rig.Seconds(0.3f);  // the zoom follows the aiming clip's cross-fade
  EXPECT_TRUE(rig.anim->aiming);
  EXPECT_NEAR(rig.ctl->fieldOfView, 60 / rig.anim->gun->GetAimMultiplier(), 1e-4f);
  EXPECT_LT(rig.ctl->fieldOfView, 60);
  rig.Mouse(MouseButton::Right, false);
  rig.Seconds(0.3f);
  EXPECT_FLOAT_EQ(rig.ctl->fieldOfView, 60);
}

TEST(SoldierController, FullAutomaticFiresAtTheGunsPaceWhileHeld) {
  Rig rig("ak47");
  game::Gun& gun = *rig.anim->gun;
  ASSERT_TRUE(gun.fullAuto);
  const int before = gun.magBullets;
  rig.HoldTrigger(1);
  const int fired = before - gun.magBullets;
  EXPECT_NEAR(fired, 1 / gun.shootSpeed, 1.01);
}

TEST(SoldierController, ABurstGunFiresThreeShotsAPress) {
  Rig rig("m16a4");
  game::Gun& gun = *rig.anim->gun;
  ASSERT_TRUE(gun.threeRoundBurst);
  const int before = gun.magBullets;
  rig.HoldTrigger(1);  // holding does not repeat the burst
  EXPECT_EQ(before - gun.magBullets, 3);
  rig.Click();
  rig.Seconds(0.5f);
  EXPECT_EQ(before - gun.magBullets, 6);
  // With two cartridges left the burst fires two, then the reload starts.
  gun.SetAmmo(2, 60);
  rig.Click();
  rig.Seconds(0.3f);
  EXPECT_EQ(gun.magBullets, 0);
  EXPECT_TRUE(rig.anim->reloading);
}

TEST(SoldierController, ASemiAutomaticGunFiresOncePerPress) {
  Rig rig("ak47", "m1911");
  rig.Tap(Key::Digit2);
  rig.Seconds(0.5f);
  ASSERT_EQ(rig.anim->gun->GetGunId(), "m1911");
  game::Gun& gun = *rig.anim->gun;
  ASSERT_FALSE(gun.fullAuto);
  const int before = gun.magBullets;
  rig.HoldTrigger(1);
  EXPECT_EQ(before - gun.magBullets, 1);
  for (int i = 0; i < 3; ++i) {
    rig.Click();
    rig.Seconds(0.2f);
  }
  EXPECT_EQ(before - gun.magBullets, 4);
}

TEST(SoldierController, AnEmptyMagazineClicksOncePerPressAndFiresNothing) {
  Rig rig("ak47");
  rig.anim->gun->SetAmmo(0, 0);
  rig.HoldTrigger(0.5f);
  rig.Click();
  EXPECT_EQ(rig.ctl->dryFires, 2);
  EXPECT_EQ(rig.anim->gun->magBullets, 0);
  EXPECT_FALSE(rig.anim->reloading);  // nothing left to load
}

TEST(SoldierController, ReloadsTakeTheGunsTime) {
  {
    Rig rig("ak47");
    game::Gun& gun = *rig.anim->gun;
    gun.SetAmmo(10, 100);
    rig.Tap(Key::R);
    EXPECT_TRUE(rig.anim->reloading);
    rig.Seconds(0.1f + gun.reloadTime - 0.1f);
    EXPECT_TRUE(rig.anim->reloading);
    EXPECT_EQ(gun.magBullets, 10);
    rig.Seconds(0.15f);
    EXPECT_FALSE(rig.anim->reloading);
    EXPECT_EQ(gun.magBullets, 30);
    EXPECT_EQ(gun.totalBullets, 80);
    rig.Tap(Key::R);  // a full magazine does not reload
    EXPECT_FALSE(rig.anim->reloading);
  }
  {
    // Shell by shell: one cartridge every 0.78 s after the lead-in, and a
    // press of the trigger stops the reload once a shell is in.
    Rig rig("m870");
    game::Gun& gun = *rig.anim->gun;
    ASSERT_TRUE(gun.isShotgunReload);
    gun.SetAmmo(2, 10);
    rig.Tap(Key::R);
    rig.Seconds(0.1f + gun.reloadTime + 2 * 0.78f + 0.05f);
    EXPECT_EQ(gun.magBullets, 4);
    EXPECT_TRUE(rig.anim->reloading);
    rig.Seconds(2 * 0.78f);
    EXPECT_EQ(gun.magBullets, 6);
    EXPECT_EQ(gun.totalBullets, 6);
    EXPECT_FALSE(rig.anim->reloading);

    gun.SetAmmo(1, 10);
    rig.Tap(Key::R);
    rig.Seconds(0.1f + gun.reloadTime + 0.78f + 0.05f);
    EXPECT_EQ(gun.magBullets, 2);
    rig.Click();
    EXPECT_FALSE(rig.anim->reloading);
    EXPECT_EQ(gun.magBullets, 2);  // the press stopped the reload, it did not fire
  }
}

TEST(SoldierController, NothingMovesOrFiresBeforeTheRoundStarts) {
  Rig rig("ak47");
  rig.Started(false);
  const engine::Vec3 start = rig.Position();
  const int before = rig.anim->gun->magBullets;
  rig.Key(Key::W, true);
  rig.Mouse(MouseButton::Left, true);
  rig.lookPerFrame = {0, -1000};
  rig.Seconds(1);
  EXPECT_LT(Horizontal(rig.Position(), start), 0.05f);
  EXPECT_EQ(rig.anim->gun->magBullets, before);
  EXPECT_GT(rig.ctl->cameraX, 0);  // looking still works
}

TEST(SoldierController, OutsideABigMapsBoundsTheSoldierDiesAfterTenSeconds) {
  Rig rig;
  game::MapInfo& map = rig.client->registry->map;
  map.isBigMap = true;
  map.mapCenter = kFloor + engine::Vec3(100, 0, 0);
  map.mapMaxBounds = 50;
  rig.Seconds(9.5f);
  EXPECT_GT(rig.Server()->health, 0);
  EXPECT_LT(rig.ctl->outOfBoundsTimer, 1);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Server()->health <= 0 || rig.Server()->dying; }, 1.5f));
  // Back inside, the countdown starts again from ten.
  map.mapMaxBounds = 500;
  rig.Step();
  EXPECT_FLOAT_EQ(rig.ctl->outOfBoundsTimer, 10);
}

TEST(SoldierController, AShotAndAWeaponChangeReachTheHost) {
  Rig rig("ak47", "m1911");
  // A target on the server, three metres in front of the client's soldier,
  // raised so that its chest is at eye height: the unaimed shot's spread
  // then stays inside the chest zone whatever the random draw.
  matchfixture::Machine& server = rig.harness.server();
  game::MultiplayerPlayer* target = &rig.ServerTarget({0, 0.45f, 3});
  engine::GameObject& o = target->gameObject();
  rig.Seconds(0.5f);

  rig.Click();
  EXPECT_TRUE(rig.RunUntil([&] { return target->health < target->maxHealth; }, 1));

  // A knife at arm's length, then a grenade the host throws.
  o.transform().SetPosition(kFloor + engine::Vec3(0, 0, 1.2f));
  rig.Seconds(0.5f);
  const double beforeKnife = target->health;
  rig.Tap(Key::V);
  EXPECT_TRUE(rig.RunUntil([&] { return target->health < beforeKnife; }, 1));
  rig.Seconds(0.8f);
  rig.Tap(Key::G);
  EXPECT_TRUE(rig.RunUntil([&] { return server.world->FindComponent<game::Grenade>() != nullptr; }, 1.5f));
  rig.Seconds(1);  // the throw ends before the weapon may change

  rig.Tap(Key::Digit2);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Server()->currentGunId.get() == "m1911"; }, 1));
  rig.Seconds(0.5f);
  EXPECT_EQ(rig.anim->gun->GetGunId(), "m1911");
  // Selecting the slot already held changes nothing.
  rig.Tap(Key::Digit2);
  EXPECT_FALSE(rig.anim->changingWeapon);
}

TEST(SoldierController, NoShotWhileRunningOrWhileAnActionIsUnderWay) {
  Rig rig("m16a4", "m1911");
  game::Gun* gun = rig.anim->gun;
  struct Case {
    const char* what;
    std::function<void()> start;
  } cases[] = {
      {"running",
       [&] {
         rig.Key(Key::W, true);
         rig.Key(Key::LeftShift, true);
         rig.Seconds(0.3f);
       }},
      {"reloading",
       [&] {
         gun->SetAmmo(10, 60);
         rig.Tap(Key::R);
       }},
      {"changing weapon", [&] { rig.Tap(Key::Digit2); }},
  };
  for (const Case& c : cases) {
    rig.Place({0, 0, -10}, 0);
    rig.Tap(Key::Digit1);
    rig.Seconds(1);
    gun = rig.anim->gun;
    ASSERT_EQ(gun->GetGunId(), "m16a4") << c.what;
    c.start();
    game::Gun* held = rig.anim->gun;
    const int before = held->magBullets;
    rig.Click();
    EXPECT_EQ(held->magBullets, before) << c.what;
    rig.Key(Key::W, false);
    rig.Key(Key::LeftShift, false);
    rig.Seconds(3);  // whatever was under way ends
  }
}

// A gamepad flies the plane: the north button boards it, the left stick is
// the throttle, and the right stick turns it at a rate a player can use (a
// stick reads -1..1 where the mouse gives counts a frame).
TEST(SoldierController, AGamepadBoardsAndSteersThePlane) {
  engine::LogCapture log;
  log.Silence();
  Rig rig;
  matchfixture::Machine& server = rig.harness.server();
  {
    // The plane stands on the host's own copy of the floor.
    engine::World::CreationScope scope(*server.world);
    engine::GameObject& floor = server.world->CreateObject("Floor");
    floor.transform().SetPosition(kFloor + engine::Vec3(0, -0.5f, 0));
    floor.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
    engine::GameObject& marker = server.world->CreateObject("Plane0");
    marker.transform().SetPosition(kFloor + engine::Vec3(3, 0, 0));
    auto& prop = marker.AddComponent<game::TankProp>();
    prop.tankType = game::ToInt(game::TankType::Mustang);
    server.registry->map.tanks.emplace_back(&prop);
  }
  server.manager->AddTanks();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.client->manager->tanks.size() == 1; }, 5));
  auto pad = [&](std::function<void(engine::input::GamepadState&)> set) {
    rig.Queue([set](engine::input::InputState& s) {
      engine::input::GamepadState p = s.gamepad();
      p.connected = true;
      set(p);
      s.SetGamepad(p);
    });
  };
  pad([](auto& p) { p.buttons[static_cast<int>(engine::input::GamepadButton::North)] = true; });
  rig.Step();
  pad([](auto& p) { p.buttons[static_cast<int>(engine::input::GamepadButton::North)] = false; });
  ASSERT_TRUE(rig.RunUntil([&] { return rig.me->inTank.get(); }, 2)) << "the north button boards the plane";
  game::TankController* plane = nullptr;
  for (const auto& t : server.manager->tanks)
    if (t && t->IsOccupied()) plane = t.get();
  ASSERT_TRUE(plane);

  pad([](auto& p) { p.leftStick = {0, 1}; });
  rig.Seconds(1.5f);
  EXPECT_NEAR(plane->planeSpeed, 30, 4) << "the left stick is the throttle";
  const float heading = plane->transform().eulerAngles().y;
  pad([](auto& p) { p.leftStick = {0, 0}, p.rightStick = {1, 0}; });
  rig.Seconds(1);
  const float turned = std::remainder(plane->transform().eulerAngles().y - heading, 360.0f);
  EXPECT_GT(turned, 6.0f) << "the right stick hardly turns the plane";
}

TEST(SoldierController, AHeldLookStickTurnsAtTheSetRateWhateverTheFrameTime) {
  Rig rig;
  SensitivityHud hud;
  rig.client->world->Set<game::ControllerHud>(&hud);
  auto stick = [&](engine::Vec2 v) {
    rig.Queue([v](engine::input::InputState& s) {
      engine::input::GamepadState p = s.gamepad();
      p.connected = true;
      p.rightStick = v;
      s.SetGamepad(p);
    });
  };
  auto yaw = [&] { return rig.me->transform().eulerAngles().y; };
  struct Case {
    float dt, sensitivity;
  } cases[] = {{0.02f, 5}, {0.05f, 5}, {0.02f, 2.5f}};
  for (const Case& c : cases) {
    rig.harness.dt = c.dt;
    hud.sensitivity = c.sensitivity;
    stick({1, 0});
    rig.Step();  // the action set takes the gamepad's bindings
    const float before = yaw();
    const int frames = static_cast<int>(0.5f / c.dt + 0.5f);
    rig.Step(frames);
    const float turned = std::remainder(yaw() - before, 360.0f);
    const float expected = rig.ctl->gamepadLookSpeed * std::pow(c.sensitivity / 5, 1.5f) * frames * c.dt;
    EXPECT_NEAR(turned, expected, expected * 0.02f) << "frame time " << c.dt << ", sensitivity " << c.sensitivity;
    stick({0, 0});
    rig.Step();
  }
  // A resting stick's drift inside the dead zone neither turns nor tilts the view.
  rig.harness.dt = 0.02f;
  stick({0.1f, 0.08f});
  rig.Step();
  const float still = yaw(), pitch = rig.ctl->cameraX;
  rig.Seconds(0.5f);
  EXPECT_FLOAT_EQ(yaw(), still);
  EXPECT_FLOAT_EQ(rig.ctl->cameraX, pitch);
  rig.client->world->Set<game::ControllerHud>(nullptr);
}

TEST(SoldierController, TuningRefusesValuesItCannotUse) {
  game::SoldierController::Tuning shipped;
  std::string error;
  ASSERT_TRUE(game::SoldierController::LoadTuning(testsupport::ContentDir(), &shipped, &error)) << error;
  EXPECT_GT(shipped.gamepadLookSpeed, 0);
  const std::string dir = testsupport::MakeTempDir("tuning");
  std::filesystem::create_directories(dir + "/control");
  struct Case {
    const char* text;
    const char* error;  // empty: loads
  } cases[] = {
      {R"({"gamepadLookSpeed": 90, "gamepadDeadZone": 0})", ""},
      {R"({"gamepadDeadZone": 1})", "field 'gamepadDeadZone': expected a number below 1"},
      {R"({"gamepadLookSpeed": -5})", "field 'gamepadLookSpeed': expected a number of at least 0"},
      {R"({"walkSpeed": 0})", "field 'walkSpeed': expected a number above 0"},
      {"[1]", "expected a JSON object"},
  };
  for (const Case& c : cases) {
    std::ofstream(dir + "/" + game::SoldierController::kTuningFile) << c.text;
    game::SoldierController::Tuning t;
    error.clear();
    const bool loaded = game::SoldierController::LoadTuning(dir, &t, &error);
    EXPECT_EQ(loaded, *c.error == 0) << c.text;
    if (*c.error) EXPECT_NE(error.find(c.error), std::string::npos) << error;
    else EXPECT_FLOAT_EQ(t.gamepadLookSpeed, 90);
  }
}
