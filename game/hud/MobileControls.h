#pragma once
// The touch panel of the HUD on a handheld: a floating joystick where a
// finger lands on the left half (full walking speed in its direction,
// running when pushed far), look by dragging a finger on the right half, two
// fire buttons and a button for every other action. It drives the local
// soldier's controller instead of the desktop input path; the buttons that
// only make sense on foot hide in a vehicle.
#include <cstdint>
#include <set>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"

namespace engine {
class GameObject;
namespace input {
class InputSystem;
}
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace game {

class MobileShootButton;
class SoldierController;

class MobileControls : public engine::Component {
 public:
  bool initialized = false;
  engine::Handle<SoldierController> soldier;
  engine::ui::RectTransform* ballRollerRect = nullptr;
  MobileShootButton *leftShoot = nullptr, *rightShoot = nullptr;
  engine::Vec2 startMovingPosition{0, 0};
  engine::Vec2 deltaSlidingPosition{0, 0};
  engine::Vec2 slidingAxis{0, 0};
  bool isSliding = false;
  bool isRolling = false;
  bool deltaSliding = false;
  bool running = false;
  std::int32_t sliderIndex = -1;
  std::int32_t rollerIndex = -1;
  // What this frame asked of the controller.
  engine::Vec2 moveDirection{0, 0};

  // The devices whose touches drive the panel (set by the HUD).
  engine::input::InputSystem* input = nullptr;
  // The foot-only buttons (hidden in a vehicle).
  engine::GameObject* vehicleDisableUI = nullptr;

  // The joystick's dead zone (pixels) and its running threshold.
  static constexpr float kDeadZone = 7;
  static constexpr float kRunDistance = 2.7f * 84.24f / 1200.0f;  // share of the screen width

  void Initialize(SoldierController* controller);
  // Binds every action button found under `panel` by name.
  void BindButtons(engine::GameObject& panel);

  // Button handlers.
  void SemiAutoShoot();
  void Aim();
  void LeanLeft();
  void LeanRight();
  void Reload();
  void Jump();
  void Crouch();
  void Knife();
  void Flashbang();
  void Grenade();
  void ChangeWeapon1();
  void ChangeWeapon2();
  void ToggleMap();
  void Pause();
  void ToggleStats();
  void RideVehicle();
  void EquipHMG();

  void OnLateUpdate() override;

 private:
  float ScreenWidth() const;
  bool FireHeld() const;
  bool InVehicle() const;
  void FindJoystickFinger(bool newCentre);
  void TintBall(const engine::Vec4& colour);
  void PlaceBall(engine::Vec2 finger);

  int sliderFinger_ = -1, rollerFinger_ = -1;
  // Fingers dropped for leaving their half: not taken again until lifted.
  std::set<int> spent_;
  engine::Vec2 ballUp_{0, 1};
  bool vehicleUiShown_ = true;
};

}  // namespace game
