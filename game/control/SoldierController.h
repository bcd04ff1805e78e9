#pragma once
// Turns the local player's input into movement of its soldier and into the
// commands that let the host resolve shots, reloads, throws, melee and
// weapon changes. It moves the physics body on this machine, aims the head,
// decides locally when an action may start, starts its presentation at once
// (SoldierAnimator) and sends the command through the networked player.
// Enabled only on the local player's soldier.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Routine.h"
#include "engine/physics/ContactListener.h"
#include "game/presentation/PlayerAim.h"

namespace engine {
class RigidBody;
}

namespace game {

class ControllerHud;
class HMGProp;
class MultiplayerPlayer;
class PlayerInput;
class SoldierAnimator;
class TankController;

class SoldierController : public engine::Component, public engine::ContactListener, public PlayerAim {
 public:
  // Content-set movement (content/control/SoldierController.json).
  struct Tuning {
    float walkSpeed = 3;
    float runSpeed = 4.8f;
    float rotateSpeed = 1;
    float jumpForce = 300;
    // Flying the plane: the steering a full gamepad stick (or A/D) gives,
    // in the look units the plane turns by (a mouse gives counts a frame).
    float planeStickSteer = 12;
    // On foot: degrees a second a full look stick turns the view at the
    // default sensitivity (the player's sensitivity scales it as it does the
    // mouse), and the share of the stick's travel that counts as centred.
    float gamepadLookSpeed = 120;
    float gamepadDeadZone = 0.15f;
  };
  // Reads the tuning file; false with `error` naming the file and field.
  static bool LoadTuning(const std::string& contentDir, Tuning* tuning, std::string* error);
  static constexpr const char* kTuningFile = "control/SoldierController.json";

  MultiplayerPlayer* multiplayerControl = nullptr;
  PlayerInput* inputs = nullptr;
  engine::Handle<HMGProp> hmgNearby;
  engine::Handle<TankController> tankNearby;
  static constexpr float cameraXBound = 45;
  SoldierAnimator* animator = nullptr;
  engine::RigidBody* physicsBody = nullptr;
  float walkSpeed = 3, runSpeed = 4.8f, rotateSpeed = 1, jumpForce = 300, planeStickSteer = 12;
  float gamepadLookSpeed = 120, gamepadDeadZone = 0.15f;
  bool isGrounded = false;
  float cameraX = 0;
  bool isMobile = false;
  float extraSideMovement = 0;
  bool colliding = false;
  bool climbingLadder = false;
  double lastJump = -1e9;
  float targetWalkAnimationSpeed = 0;
  float outOfBoundsTimer = kOutOfBoundsTime;
  float hitMarkerTimer = 0;
  float crosshairTargetSize = kCrosshairSize;
  float crosshairCurrentSize = kCrosshairSize;
  bool inAimTransition = false;
  bool burstingFire = false;
  // Dry-fire clicks played (the client's sound plays one for each).
  int dryFires = 0;
  // The field of view of the head cameras (the renderer applies it).
  float fieldOfView = kFieldOfView;

  static constexpr float kOutOfBoundsTime = 10;
  static constexpr float kCrosshairSize = 150;
  static constexpr float kFieldOfView = 60;
  static constexpr float kHitMarkerTime = 0.3f;
  static constexpr float kEmplacementReach = 1.5f;
  static constexpr float kVehicleReach = 5;

  void SetTuning(const Tuning& t);

  // One movement and look step.
  void PlayerUpdate(engine::Vec2 moveDirection, engine::Vec2 mouseDelta, bool running);
  // The turn sent to the plane: the mouse as it is, a gamepad stick scaled to
  // the same range, and A/D (or the left stick) turning it as a rudder.
  engine::Vec2 PlaneSteering(engine::Vec2 moveDirection, engine::Vec2 look, bool fromStick) const;
  // A look stick's reading with its dead zone taken out: 0 inside it, rising
  // to full travel at the edge, in the stick's own direction.
  static engine::Vec2 PastDeadZone(engine::Vec2 stick, float deadZone);
  // The mouse counts that turn the view on foot as a stick held at `stick`
  // should: gamepadLookSpeed degrees a second at full travel, whatever the
  // frame time.
  engine::Vec2 StickLook(engine::Vec2 stick) const;
  bool Grounded();
  void TryShooting(bool firstShot, bool ignoreShootTimer, int burstLeft, bool isBurst);
  void TryTankShooting();
  void TryReloading();
  void TryJumping();
  void ToggleCrouch();
  void ToggleAim();
  void LeanLeft();
  void LeanRight();
  void TryKnifing();
  void TryGrenading();
  void TryFlashbanging();
  void TryChangeWeapon(bool isPrimary, bool isHMG);
  void RideVehicle();
  void EquipHMG();
  void ToggleMap();
  void UpdateHitMarker() { hitMarkerTimer = kHitMarkerTime; }
  void ResetCrosshair() { crosshairTargetSize = crosshairCurrentSize = kCrosshairSize; }
  static bool IsAimingClip(const std::string& name);
  SoldierAnimator* GetAnimator() const { return animator; }
  bool GetBurstingFire() const { return burstingFire; }
  void StartMultiplayer(MultiplayerPlayer* player) { multiplayerControl = player; }
  void ResetTargetWalkAnimationSpeed(float speed) { targetWalkAnimationSpeed = speed; }
  // PlayerAim: what the presentation's recoil and footsteps ask of the controller.
  void AddHorizontalRecoil(float r) override { extraSideMovement += r; }
  void SetCameraPitch(float degrees) override { cameraX = degrees; }
  bool IsGrounded() const override { return isGrounded; }
  void Respawned() override {
    ResetCrosshair();
    targetWalkAnimationSpeed = 0;
  }

  void OnStart() override;
  void OnUpdate() override;
  void OnLateUpdate() override;
  void OnContactEnter(const engine::Contact& c) override { Touching(c); }
  void OnContactStay(const engine::Contact& c) override { Touching(c); }
  void OnContactExit(const engine::Contact& c) override;

 private:
  bool GameStarted() const;
  // The "Look" action reads a stick (-1..1) rather than mouse counts.
  bool LookFromStick() const;
  bool InTank() const;
  bool HoldsHMG() const;
  bool Dead() const;
  // No action in progress (except a reload when ignoreReloading).
  bool Busy(bool ignoreReloading) const;
  ControllerHud* Hud() const;
  bool Paused() const;
  void Touching(const engine::Contact& c);
  void DesktopMovement();
  void DesktopActions();
  void OutOfBoundsAndHitMarker(float dt);
  void ReachChecks();
  void HudStep(float dt);
  void UpdateWalkAnimationSpeed(float dt);
  void Look(engine::Vec2 mouseDelta, float dt);
  engine::Routine NextBurst(float delay, int burstLeft);
  engine::Routine RetryChangeWeapon(bool isPrimary, bool isHMG);
  void PlayEmptyMagazine();

  bool pausedLastFrame_ = false;
  bool deltaPaused_ = false;
};

}  // namespace game
