/*
 * Turns touches and on-screen buttons into commands for the local soldier. Button presses go
 * straight to the soldier or the HUD through the handlers bound in BindButtons, while OnLateUpdate
 * handles what is held: fire, the look finger and the floating joystick. Look and joystick each
 * follow one finger by its id, and a finger that strays out of its zone is put in spent_, where
 * neither will take it until it lifts. Each frame ends in one PlayerUpdate call with the move
 * direction, look delta and run flag. Initialize must supply a soldier first, or OnLateUpdate does
 * nothing.
 */
#include "game/hud/MobileControls.h"

#include <cmath>
#include <functional>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/control/SoldierController.h"
#include "game/hud/MobileShootButton.h"
#include "game/hud/UIManager.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/Gun.h"

namespace game {

namespace {

bool Ended(const engine::input::Touch& t) {
  return t.phase == engine::input::TouchPhase::Ended || t.phase == engine::input::TouchPhase::Canceled;
}

// The index of a finger in this frame's touch list, or -1.
int IndexOf(const std::vector<engine::input::Touch>& touches, int finger) {
  // A finger's place in the list can change when another one lifts, so fingers are remembered by
  // id and looked up again each frame.
  for (size_t i = 0; i < touches.size(); ++i)
    if (touches[i].fingerId == finger) return static_cast<int>(i);
  return -1;
}

}  // namespace

void MobileControls::Initialize(SoldierController* controller) {
  soldier = controller;
  // Passing null switches the frame work off again.
  initialized = controller != nullptr;
}

// Buttons are matched by exact object name, so renaming one in the panel silently unbinds it. Call
// this once per panel, as each call adds the listeners anew.
void MobileControls::BindButtons(engine::GameObject& panel) {
  using Handler = void (MobileControls::*)();
  const std::pair<const char*, Handler> buttons[] = {
      {"Aim", &MobileControls::Aim},
      {"Lean Left", &MobileControls::LeanLeft},
      {"Lean Right", &MobileControls::LeanRight},
      {"Reload", &MobileControls::Reload},
      {"Jump", &MobileControls::Jump},
      {"Crouch", &MobileControls::Crouch},
      {"Knife", &MobileControls::Knife},
      {"Flashbang", &MobileControls::Flashbang},
      {"Grenade", &MobileControls::Grenade},
      {"Primary", &MobileControls::ChangeWeapon1},
      {"Secondary", &MobileControls::ChangeWeapon2},
      {"Map", &MobileControls::ToggleMap},
      {"Pause", &MobileControls::Pause},
      {"Stats", &MobileControls::ToggleStats},
      {"Vehicle", &MobileControls::RideVehicle},
      {"HMG", &MobileControls::EquipHMG},
  };
  // The listeners hold a handle and test it, so a press that comes after this component is gone
  // does nothing.
  const engine::Handle<MobileControls> self(this);
  for (engine::ui::Button* b : panel.GetComponentsInChildren<engine::ui::Button>(true))
    for (const auto& [name, handler] : buttons)
      if (b->gameObject().name() == name)
        b->onClick.AddListener([self, h = handler] {
          if (self) (self.get()->*h)();
        });
  for (MobileShootButton* s : panel.GetComponentsInChildren<MobileShootButton>(true))
    s->onPress.AddListener([self] {
      if (self) self->SemiAutoShoot();
    });
}

// ---------------------------------------------------------------- buttons

void MobileControls::SemiAutoShoot() {
  if (!soldier) return;
  if (InVehicle()) {
    soldier->TryTankShooting();
    return;
  }
  const SoldierAnimator* anim = soldier->GetAnimator();
  // No animator or no gun in hand counts as a gun without burst; the soldier still gets the call.
  const bool burst = anim && anim->gun && anim->gun->threeRoundBurst;
  if (!burst)
    soldier->TryShooting(true, false, 0, false);
  else if (!soldier->GetBurstingFire())
    soldier->TryShooting(true, true, 2, false);
}
void MobileControls::Aim() {
  if (soldier) soldier->ToggleAim();
}
void MobileControls::LeanLeft() {
  if (soldier) soldier->LeanLeft();
}
void MobileControls::LeanRight() {
  if (soldier) soldier->LeanRight();
}
void MobileControls::Reload() {
  if (soldier) soldier->TryReloading();
}
void MobileControls::Jump() {
  if (soldier) soldier->TryJumping();
}
void MobileControls::Crouch() {
  if (soldier) soldier->ToggleCrouch();
}
void MobileControls::Knife() {
  if (soldier) soldier->TryKnifing();
}
void MobileControls::Flashbang() {
  if (soldier) soldier->TryFlashbanging();
}
void MobileControls::Grenade() {
  if (soldier) soldier->TryGrenading();
}
void MobileControls::ChangeWeapon1() {
  if (soldier) soldier->TryChangeWeapon(true, false);
}
void MobileControls::ChangeWeapon2() {
  if (soldier) soldier->TryChangeWeapon(false, false);
}
void MobileControls::ToggleMap() {
  if (soldier) soldier->ToggleMap();
}
void MobileControls::Pause() {
  if (UIManager* hud = UIManager::instance(world())) hud->TogglePause();
}
void MobileControls::ToggleStats() {
  if (UIManager* hud = UIManager::instance(world())) hud->ToggleLeaderboards();
}
void MobileControls::RideVehicle() {
  if (soldier) soldier->RideVehicle();
}
// Works as a toggle: with the HMG already in hand it makes the same call as the Primary button,
// otherwise it equips the HMG.
void MobileControls::EquipHMG() {
  if (!soldier) return;
  const SoldierAnimator* anim = soldier->GetAnimator();
  if (anim && anim->gun && anim->gun->isHMG)
    soldier->TryChangeWeapon(true, false);
  else
    soldier->EquipHMG();
}

// ---------------------------------------------------------------- frame

float MobileControls::ScreenWidth() const {
  // Find takes a non-const world, hence the cast; the canvas is only read here.
  if (engine::ui::Canvas* canvas = engine::ui::Canvas::Find(const_cast<engine::World&>(world())))
    return canvas->screenSize().x;
  // Without a canvas the device's width serves, and 1280 when there is no input either, so callers
  // never divide by zero for want of a source.
  return input ? static_cast<float>(input->device().screenWidth) : 1280.0f;
}

bool MobileControls::FireHeld() const {
  return (leftShoot && leftShoot->GetButtonIsDown()) || (rightShoot && rightShoot->GetButtonIsDown());
}

bool MobileControls::InVehicle() const {
  const MultiplayerPlayer* mp = soldier ? soldier->multiplayerControl : nullptr;
  return mp && mp->inTank;
}

void MobileControls::TintBall(const engine::Vec4& c) {
  if (!ballRollerRect) return;
  engine::Transform& t = ballRollerRect->transform();
  if (t.children().empty()) return;
  if (auto* img = t.children().front()->gameObject().GetComponent<engine::ui::Image>())
    img->color = engine::ui::Color{c.x, c.y, c.z, c.w};
}

// The floating joystick: the ring sits where the finger came down, the knob
// (first child) leans toward the finger, at most the ring's radius away.
void MobileControls::PlaceBall(engine::Vec2 finger) {
  if (!ballRollerRect) return;
  engine::ui::Canvas* canvas = engine::ui::Canvas::Find(world());
  const float scale = canvas ? canvas->scaleFactor() : 1.0f;
  // Anchored to the corner at zero, the ring can take the finger's screen position directly, once
  // divided by the canvas scale.
  ballRollerRect->anchorMin = ballRollerRect->anchorMax = {0, 0};
  ballRollerRect->anchoredPosition = startMovingPosition / scale;
  engine::Transform& t = ballRollerRect->transform();
  if (t.children().empty()) return;
  if (auto* knob = t.children().front()->gameObject().GetComponent<engine::ui::RectTransform>()) {
    engine::Vec2 off = (finger - startMovingPosition) / scale;
    const float radius = ballRollerRect->sizeDelta.x * 0.5f;
    const float len = glm::length(off);
    // A ring 200 wide has a radius of 100, so a finger 300 units to the right puts the knob at
    // 100. The length test also avoids dividing by zero.
    if (len > radius && len > 0) off *= radius / len;
    knob->anchoredPosition = off;
  }
}

void MobileControls::FindJoystickFinger(bool newCentre) {
  if (!input) return;
  const auto& touches = input->state().touches();
  const float width = ScreenWidth();
  // With the centre kept only the tracked finger's index is refreshed: a
  // finger taken up now would walk from a stale centre.
  if (!newCentre) {
    if (isRolling) rollerIndex = IndexOf(touches, rollerFinger_);
    return;
  }
  // A finger on the left fire button lies in the joystick's half and must not be taken for the
  // joystick.
  if (leftShoot && leftShoot->GetButtonIsDown()) return;
  for (size_t i = 0; i < touches.size(); ++i) {
    const auto& t = touches[i];
    // Passes over fingers on the right half, lifted ones, spent ones and the one that is already
    // looking around.
    if (t.position.x >= width * 0.5f || Ended(t) || spent_.count(t.fingerId) || t.fingerId == sliderFinger_) continue;
    isRolling = true;
    rollerIndex = static_cast<int>(i);
    rollerFinger_ = t.fingerId;
    if (newCentre) {
      startMovingPosition = t.position;
      PlaceBall(t.position);
    }
    return;
  }
}

void MobileControls::OnLateUpdate() {
  if (!initialized || !soldier || !input) return;
  const auto& touches = input->state().touches();
  const float width = ScreenWidth();
  const bool fireHeld = FireHeld();
  const MultiplayerPlayer* mp = soldier->multiplayerControl;
  const bool inVehicle = InVehicle();

  // Fingers that lifted may be taken again.
  for (auto it = spent_.begin(); it != spent_.end();)
    it = IndexOf(touches, *it) < 0 || Ended(touches[static_cast<size_t>(IndexOf(touches, *it))]) ? spent_.erase(it)
                                                                                                   : std::next(it);

  // vehicleUiShown_ is normally the opposite of inVehicle. Equal values mean the soldier has just
  // got in or out, so SetActive is called only on a change.
  if (vehicleDisableUI && inVehicle == vehicleUiShown_) {
    vehicleUiShown_ = !inVehicle;
    vehicleDisableUI->SetActive(vehicleUiShown_);
  }

  // 1. Holding fire: full-automatic guns on foot, the plane's guns.
  if (fireHeld) {
    if (!inVehicle) {
      soldier->TryShooting(false, false, 0, false);
    } else {
      const TankController* tank = mp ? mp->currentTank.get() : nullptr;
      // Other vehicles do not fire from holding; they shoot once per press, through SemiAutoShoot.
      if (tank && tank->IsPlane()) soldier->TryTankShooting();
    }
  }

  // 2. The look finger: the first on the right half.
  if (!isSliding) {
    for (size_t i = 0; i < touches.size(); ++i) {
      const auto& t = touches[i];
      // Mirrors the joystick's search: this one needs a position above half the width, the other
      // below it, and neither takes the other's finger.
      if (t.position.x > width * 0.5f && !Ended(t) && !spent_.count(t.fingerId) && t.fingerId != rollerFinger_) {
        isSliding = true;
        sliderIndex = static_cast<int>(i);
        sliderFinger_ = t.fingerId;
        break;
      }
    }
    FindJoystickFinger(false);
  }

  // 3. Look movement.
  slidingAxis = {0, 0};
  bool trackedThrough = false;
  if (isSliding) {
    sliderIndex = IndexOf(touches, sliderFinger_);
    const engine::input::Touch* t = sliderIndex >= 0 ? &touches[static_cast<size_t>(sliderIndex)] : nullptr;
    // A look finger may drift back over the middle: on a screen 1000 wide it starts beyond 500 and
    // is kept down to 250.
    if (!t || Ended(*t) || t->position.x < width * 0.25f) {
      // Still on the glass, it would otherwise be picked up at once as a joystick finger.
      if (t && !Ended(*t)) spent_.insert(sliderFinger_);
      isSliding = false;
      sliderFinger_ = -1;
    } else {
      // In the first tracked frame there is no earlier position to compare with, so the touch's
      // own delta is used. After that the difference counts: from x 600 to 612 gives 12.
      const bool fresh = !deltaSliding || (deltaSlidingPosition.x == 0 && deltaSlidingPosition.y == 0);
      slidingAxis = fresh ? t->deltaPosition : t->position - deltaSlidingPosition;
      deltaSlidingPosition = t->position;
      trackedThrough = true;
    }
  }
  // Cleared in any frame without a tracked finger, so the next look does not start with a jump
  // from the old position.
  deltaSliding = trackedThrough;

  // 4. The joystick.
  static constexpr engine::Vec4 kWhite{1, 1, 1, 1}, kYellow{1, 235 / 255.0f, 4 / 255.0f, 1};
  // Stays zero unless a tracked finger sets it below, so letting go stops the soldier in the same
  // frame.
  moveDirection = {0, 0};
  // An empty list means that every finger is up, so both roles are dropped without waiting for an
  // end phase.
  if (touches.empty()) {
    isRolling = isSliding = false;
    rollerFinger_ = sliderFinger_ = -1;
    TintBall(kWhite);
    FindJoystickFinger(true);
  } else if (isRolling) {
    rollerIndex = IndexOf(touches, rollerFinger_);
    TintBall(kYellow);
    const engine::input::Touch* t = rollerIndex >= 0 ? &touches[static_cast<size_t>(rollerIndex)] : nullptr;
    // Stricter than the look finger: the joystick is lost as soon as its finger reaches the middle
    // of the screen.
    if (!t || Ended(*t) || t->position.x >= width * 0.5f) {
      if (t && !Ended(*t)) spent_.insert(rollerFinger_);
      isRolling = false;
      rollerFinger_ = -1;
    } else {
      const engine::Vec2 offset = t->position - startMovingPosition;
      const float distance = glm::length(offset);
      // Inside the dead zone the joystick keeps its last direction.
      if (distance > kDeadZone) ballUp_ = offset / distance;
      PlaceBall(t->position);
      // The distance is taken as a share of the screen width, so the threshold scales with the
      // screen. Being off the ground, aiming or holding fire each rule out running.
      running = distance / width >= kRunDistance && soldier->isGrounded && !(mp && mp->aiming) && !fireHeld;
      // A unit direction, however far the finger has moved; the distance decides only between
      // walking and running.
      moveDirection = ballUp_;
    }
  } else {
    TintBall(kWhite);
    // A finger taken up here sets the centre now and moves the soldier from the next frame on.
    FindJoystickFinger(true);
  }
  if (!isRolling) running = false;

  // 5. The controller's step; the menus stop movement and look.
  const UIManager* hud = UIManager::instance(world());
  // The soldier is still updated while paused, but with zero input, so the last direction does not
  // carry on behind the menu.
  if (hud && hud->IsPaused())
    soldier->PlayerUpdate({0, 0}, {0, 0}, false);
  else
    soldier->PlayerUpdate(moveDirection, slidingAxis, running);
}

}  // namespace game
