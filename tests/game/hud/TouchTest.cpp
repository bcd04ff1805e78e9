#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/control/SoldierController.h"
#include "game/hud/CustomMobileControls.h"
#include "game/hud/MobileControls.h"
#include "game/hud/MobileShootButton.h"
#include "tests/game/hud/HudFixture.h"

using engine::Vec2;
using engine::input::InputState;

namespace {

// A phone-sized screen with the touch panel driving the local soldier.
struct TouchRig : hudtest::Rig {
  game::MobileControls* panel = nullptr;
  explicit TouchRig(hudtest::HudOptions o = hudtest::Phone()) : Rig(o) {
    hud->ChooseClass(0);
    if (!RunUntil([&] { return hud->mobileManager->initialized; }, 2)) throw std::runtime_error("no touch panel");
    panel = hud->mobileManager;
    Seconds(1.5f);  // the first gun is drawn
  }
  void Down(int finger, Vec2 p) {
    Queue([=](InputState& s) { s.TouchDown(finger, p); });
    Step();
  }
  void Move(int finger, Vec2 p) {
    Queue([=](InputState& s) { s.TouchMove(finger, p); });
    Step();
  }
  void Up(int finger, Vec2 p) {
    Queue([=](InputState& s) { s.TouchUp(finger, p); });
    Step();
  }
};

}  // namespace

TEST(TouchControls, JoystickWalksFullSpeedInItsDirectionAndKeepsItInTheDeadZone) {
  TouchRig rig;
  game::MobileControls& p = *rig.panel;
  EXPECT_TRUE(rig.Find("Safe Area/Mobile").activeSelf());
  rig.Down(1, {200, 150});
  rig.Step();
  EXPECT_TRUE(p.isRolling);
  EXPECT_EQ(p.startMovingPosition, Vec2(200, 150));
  EXPECT_EQ(p.moveDirection, Vec2(0, 1));  // not moved yet: the last direction, forward at first
  rig.Move(1, {240, 150});                 // right
  EXPECT_NEAR(p.moveDirection.x, 1, 1e-5f);
  EXPECT_NEAR(p.moveDirection.y, 0, 1e-5f);
  EXPECT_FALSE(p.running);
  rig.Move(1, {204, 146});  // back inside the 7-pixel dead zone: still right
  EXPECT_NEAR(p.moveDirection.x, 1, 1e-5f);
  rig.Move(1, {200, 150 - 10});  // down, a short push: a unit vector all the same
  EXPECT_NEAR(p.moveDirection.y, -1, 1e-5f);
  // Running from about 19 % of the screen width away.
  rig.Move(1, {200, 150 + 0.17f * 1170});
  EXPECT_FALSE(p.running);
  rig.Move(1, {200, 150 + 0.2f * 1170});
  EXPECT_EQ(p.running, rig.inputs->controller()->isGrounded);
  // Out of the left half the joystick lets go.
  rig.Move(1, {700, 300});
  EXPECT_FALSE(p.isRolling);
  EXPECT_EQ(p.moveDirection, Vec2(0, 0));
  rig.Up(1, {700, 300});

  // With the left fire button held, a new finger on the left half does not start the joystick.
  p.leftShoot->buttonDown = true;
  rig.Down(2, {150, 100});
  rig.Step();
  EXPECT_FALSE(p.isRolling);
  p.leftShoot->buttonDown = false;
}

TEST(TouchControls, LookDragsOnTheRightHalfOnly) {
  TouchRig rig;
  game::MobileControls& p = *rig.panel;
  rig.Down(1, {300, 200});  // left half: the joystick, never the look finger
  EXPECT_FALSE(p.isSliding);
  rig.Down(2, {900, 300});
  EXPECT_TRUE(p.isSliding);
  rig.Move(2, {930, 310});
  EXPECT_EQ(p.slidingAxis, Vec2(30, 10));
  rig.Step();
  EXPECT_EQ(p.slidingAxis, Vec2(0, 0));
  // A second finger on the right half is ignored while the first looks.
  rig.Down(3, {1000, 300});
  rig.Move(3, {1100, 300});
  EXPECT_EQ(p.slidingAxis, Vec2(0, 0));
  rig.Up(3, {1100, 300});
  // Into the left quarter: looking stops, and does not resume on the way back.
  rig.Move(2, {250, 300});
  EXPECT_FALSE(p.isSliding);
  rig.Move(2, {800, 300});
  rig.Move(2, {850, 300});
  EXPECT_FALSE(p.isSliding);
  EXPECT_EQ(p.slidingAxis, Vec2(0, 0));
  rig.Up(2, {850, 300});
  rig.Down(4, {900, 300});
  EXPECT_TRUE(p.isSliding);
  // Lifting the joystick finger keeps the look finger.
  rig.Up(1, {300, 200});
  rig.Move(4, {910, 300});
  EXPECT_EQ(p.slidingAxis, Vec2(10, 0));
}

TEST(TouchControls, FireButtonsAndTheVehicleSwap) {
  TouchRig rig;
  game::MobileControls& p = *rig.panel;
  const int before = rig.Me()->GetAnimator()->gun->magBullets;
  const Vec2 fire = rig.Centre("Safe Area/Mobile/Controls/Right Fire");
  rig.Down(1, fire);
  EXPECT_TRUE(p.rightShoot->GetButtonIsDown());
  rig.Seconds(0.5f);
  EXPECT_LT(rig.Me()->GetAnimator()->gun->magBullets, before);  // the tap fires at once
  rig.Up(1, fire);
  EXPECT_FALSE(p.rightShoot->GetButtonIsDown());

  rig.Me()->inTank = true;
  rig.Step();
  EXPECT_FALSE(rig.Find("Safe Area/Mobile/On Foot").activeSelf());
  rig.Me()->inTank = false;
  rig.Step();
  EXPECT_TRUE(rig.Find("Safe Area/Mobile/On Foot").activeSelf());
}

TEST(TouchControls, StoredLayoutIsRestoredAndMissingOneKeepsTheDefaults) {
  {
    engine::LogCapture log;
    TouchRig rig;
    EXPECT_TRUE(log.Contains("resetted"));
    EXPECT_EQ(rig.Find("Safe Area/Mobile/Controls/Left Fire").GetComponent<engine::ui::RectTransform>()->anchoredPosition,
              Vec2(60, 420));
  }
  TouchRig rig(hudtest::WithPrefs(
      [](game::MyPlayerPrefs& p) {
        p.SetInt("resetMobile", 1);
        p.SetFloat("mobileui1x", 300);
        p.SetFloat("mobileui1y", 260);
      },
      hudtest::Phone()));
  auto pos = [&](const char* path) {
    return rig.Find(path).GetComponent<engine::ui::RectTransform>()->anchoredPosition;
  };
  EXPECT_EQ(pos("Safe Area/Mobile/Controls/Left Fire"), Vec2(300, 260));
  EXPECT_EQ(pos("Safe Area/Mobile/Controls/Aim"), Vec2(-40, 340));  // control 0 had nothing stored
}

TEST(TouchControls, TheEditorDragsAndStoresControlsWithinTheirHalf) {
  TouchRig rig;
  game::CustomMobileControls& layout = *rig.hud->gameObject().GetComponent<game::CustomMobileControls>();
  layout.isEditable = true;
  const Vec2 c = rig.Centre("Safe Area/Mobile/Controls/Left Fire");
  rig.Down(7, c);
  EXPECT_EQ(layout.dragObject, 1);
  rig.Move(7, c + Vec2(50, -20));
  const game::MyPlayerPrefs& prefs = *rig.client->prefs;
  const float scale = rig.canvas->scaleFactor();
  EXPECT_NEAR(prefs.GetFloat("mobileui1x"), 60 + 50 / scale, 0.01f);
  EXPECT_NEAR(prefs.GetFloat("mobileui1y"), 420 - 20 / scale, 0.01f);
  rig.Move(7, {900, 200});  // control 1 stays on the left half
  EXPECT_NEAR(prefs.GetFloat("mobileui1x"), 60 + 50 / scale, 0.01f);
  rig.Up(7, {900, 200});
  EXPECT_EQ(layout.dragObject, -1);
  layout.ResetDefault();
  EXPECT_EQ(prefs.GetFloat("mobileui1x"), 60);
  EXPECT_EQ(prefs.GetInt("resetMobile"), 1);
}
