/*
 * Drives the local player's soldier from input. OnUpdate refreshes the pause state, the map
 * bounds, what is within reach, the crosshair and the aim zoom; OnLateUpdate then reads the
 * actions and lets PlayerUpdate move and turn the soldier or its vehicle. The late step depends on
 * deltaPaused_ and fieldOfView as the early step left them. Contact callbacks maintain the
 * colliding and climbingLadder flags that gate jumping, walking and climbing. The resulting
 * animation state is passed on to the networked player at the end of the movement step.
 */
#include "game/control/SoldierController.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/content/ContentFiles.h"
#include "engine/core/Json.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/control/ControllerHud.h"
#include "game/control/PlayerInput.h"
#include "game/match/MultiplayerManager.h"
#include "game/presentation/PlayerHud.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/soldier/MultiplayerPlayer.h"
#include "game/vehicles/HMGProp.h"
#include "game/vehicles/TankController.h"
#include "game/weapons/Gun.h"
#include "game/weapons/HMG.h"
#include "game/world/GameController.h"
#include "game/world/types/Perk.h"

namespace game {

namespace {

// An absent key counts as success and leaves the default in *out. A value that is not a number, or
// is negative, fails with the key named in *why.
bool ReadFloat(const nlohmann::json& j, const char* key, float* out, std::string* why) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number() || it->get<double>() < 0) {
    *why = std::string("field '") + key + "': expected a number of at least 0";
    return false;
  }
  *out = it->get<float>();
  return true;
}

}  // namespace

bool SoldierController::LoadTuning(const std::string& contentDir, Tuning* tuning, std::string* error) {
  const std::string file = contentDir + "/" + kTuningFile;
  std::string text;
  engine::content::ContentError e;
  if (!engine::content::ContentFiles::ReadText(file, &text, &e)) {
    *error = e.ToString();
    return false;
  }
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  std::string why = "expected a JSON object";
  // Fields are read into a local copy, so a rejected file leaves the caller's tuning untouched.
  Tuning t;
  // The chain stops at the first failure. If the root is not an object, `why` still holds its
  // initial text; otherwise the failing field has replaced it.
  if (!j.is_object() || !ReadFloat(j, "walkSpeed", &t.walkSpeed, &why) ||
      !ReadFloat(j, "runSpeed", &t.runSpeed, &why) || !ReadFloat(j, "rotateSpeed", &t.rotateSpeed, &why) ||
      !ReadFloat(j, "jumpForce", &t.jumpForce, &why) || !ReadFloat(j, "planeStickSteer", &t.planeStickSteer, &why) ||
      !ReadFloat(j, "gamepadLookSpeed", &t.gamepadLookSpeed, &why) ||
      !ReadFloat(j, "gamepadDeadZone", &t.gamepadDeadZone, &why)) {
    *error = file + ": " + why;
    return false;
  }
  // Both limits protect divisions: PlayerUpdate divides runSpeed by walkSpeed, and PastDeadZone
  // divides by 1 minus the dead zone.
  if (t.walkSpeed <= 0 || t.gamepadDeadZone >= 1) {
    *error = file + ": " +
             (t.walkSpeed <= 0 ? "field 'walkSpeed': expected a number above 0"
                               : "field 'gamepadDeadZone': expected a number below 1");
    return false;
  }
  *tuning = t;
  return true;
}

void SoldierController::SetTuning(const Tuning& t) {
  walkSpeed = t.walkSpeed;
  runSpeed = t.runSpeed;
  rotateSpeed = t.rotateSpeed;
  jumpForce = t.jumpForce;
  planeStickSteer = t.planeStickSteer;
  gamepadLookSpeed = t.gamepadLookSpeed;
  gamepadDeadZone = t.gamepadDeadZone;
}

// ---------------------------------------------------------------- state

bool SoldierController::GameStarted() const {
  const MultiplayerManager* m = MultiplayerManager::instance(world());
  return m && m->gameStarted;
}

// Goes by the device used last, because "Look" can carry either mouse counts or a stick position
// and the two need different scaling.
bool SoldierController::LookFromStick() const {
  if (!inputs) return false;
  const engine::input::DeviceKind d = inputs->input().state().lastDevice();
  return d == engine::input::DeviceKind::Gamepad || d == engine::input::DeviceKind::Joystick;
}

bool SoldierController::InTank() const { return multiplayerControl && multiplayerControl->inTank; }

bool SoldierController::HoldsHMG() const { return animator && animator->gun && animator->gun->isHMG; }

// A soldier without an animator counts as dead, so code that runs after this check in OnUpdate may
// use animator without testing it.
bool SoldierController::Dead() const { return !animator || animator->isDead; }

bool SoldierController::Busy(bool ignoreReloading) const {
  return animator && animator->AnimationInProgress(ignoreReloading, false, false, false);
}

ControllerHud* SoldierController::Hud() const { return world().Get<ControllerHud>(); }

bool SoldierController::Paused() const {
  const PlayerHud* hud = world().Get<PlayerHud>();
  return hud && hud->IsPaused();
}

bool SoldierController::IsAimingClip(const std::string& name) {
  std::string lower = name;
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.find("aim") != std::string::npos || lower.find("reddot") != std::string::npos ||
         lower.find("acog") != std::string::npos;
}

// ---------------------------------------------------------------- frame

void SoldierController::OnStart() {
  physicsBody = gameObject().GetComponent<engine::RigidBody>();
  animator = gameObject().GetComponent<SoldierAnimator>();
  if (animator) animator->playerAim = this;
  // The player and the inputs may already have been set by whoever added this component; the
  // lookups here just fill what is still empty.
  if (!multiplayerControl) multiplayerControl = gameObject().GetComponent<MultiplayerPlayer>();
  if (!inputs) inputs = PlayerInput::instance(world());
  if (inputs) isMobile = inputs->input().device().handheld;
  // The HUD's touch panel drives a handheld soldier; without a HUD there is none.
  if (isMobile && !Hud()) engine::Log::NotAvailable(world(), "Touch controls");
}

void SoldierController::Touching(const engine::Contact& c) {
  // Jumping and the velocity writes in PlayerUpdate both require this flag.
  colliding = true;
  if (c.otherObject && c.otherObject->CompareTag("Ladder")) climbingLadder = true;
}

void SoldierController::OnContactExit(const engine::Contact& c) {
  colliding = false;
  if (c.otherObject && c.otherObject->CompareTag("Ladder")) climbingLadder = false;
}

void SoldierController::OnUpdate() {
  // The HUD's pause lingers one frame, so the first look after it is ignored.
  deltaPaused_ = pausedLastFrame_;
  // deltaPaused_ has to take the old value before this line replaces it. If the pause ends in
  // frame 11, deltaPaused_ is still true in frame 11 and false in frame 12.
  pausedLastFrame_ = Paused();
  const float dt = world().time().deltaTime;
  // Runs ahead of the death check so that a dead soldier's hit marker still fades and its
  // out-of-bounds warning is withdrawn.
  OutOfBoundsAndHitMarker(dt);
  if (Dead()) {
    climbingLadder = false;
    return;
  }
  ReachChecks();
  HudStep(dt);
}

void SoldierController::OnLateUpdate() {
  if (Dead() || isMobile || !inputs) return;
  DesktopMovement();
  DesktopActions();
}

void SoldierController::DesktopMovement() {
  PlayerInput& in = *inputs;
  // The jump is tried before PlayerUpdate, so it is judged by the isGrounded value of the previous
  // movement step.
  if (!Paused() && in.WasPressedThisFrame("Jump")) TryJumping();
  engine::Vec2 move = in.ReadVector2("Move");
  const engine::Vec2 look = in.ReadVector2("Look");
  // Right Click stops movement just on the frame it is pressed, and not while Left Click is held;
  // Middle Click stops it for as long as it is held. Looking around is unaffected.
  if ((in.WasPressedThisFrame("Right Click") && !in.IsPressed("Left Click")) || in.IsPressed("Middle Click"))
    move = {0, 0};
  PlayerUpdate(move, look, in.IsPressed("Run"));
}

// ---------------------------------------------------------------- movement

engine::Vec2 SoldierController::PlaneSteering(engine::Vec2 moveDirection, engine::Vec2 look, bool fromStick) const {
  // A stick reads -1..1 where a mouse moved by counts; the plane's turn
  // multiplies either by the frame time, so the scaled stick turns it at a
  // steady rate whatever the frame rate.
  if (fromStick) look *= planeStickSteer;
  // Sideways movement input adds to the plane's turn, so steering works with the movement keys
  // alone.
  look.x += moveDirection.x * planeStickSteer;
  return look;
}

engine::Vec2 SoldierController::PastDeadZone(engine::Vec2 stick, float deadZone) {
  const float length = glm::length(stick);
  if (length <= deadZone || length <= 0) return {0, 0};
  const float scaled = std::min((length - deadZone) / (1 - deadZone), 1.0f);
  return stick * (scaled / length);
}

// With a gamepadLookSpeed of 100, full travel gives 100 * 1000 / 11.18, about 8944 counts, which
// Look() turns back into 100 degrees a second before applying rotateSpeed.
engine::Vec2 SoldierController::StickLook(engine::Vec2 stick) const {
  // Look() turns by counts * frame time * sensitivity^1.5 / 1000 degrees
  // (at the unzoomed field of view); at the default sensitivity these counts
  // make that gamepadLookSpeed degrees a second at full travel.
  return stick * (gamepadLookSpeed * 1000 / std::pow(ControllerHud::kDefaultSensitivity, 1.5f));
}

// Casts five short rays down, one at the centre and four around it, and one hit is enough, so a
// soldier half over an edge still stands. The centre ray starts 0.1 above the soldier's position
// and is 0.45 long, reaching 0.35 below it; the outer ones start 0.25 above and reach 0.2 below.
bool SoldierController::Grounded() {
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  if (!physics) return false;
  static const engine::Vec3 kOffsets[] = {
      {0, 0, 0}, {-0.27f, 0.15f, -0.27f}, {0.27f, 0.15f, -0.27f}, {-0.27f, 0.15f, 0.27f}, {0.27f, 0.15f, 0.27f}};
  float centreZ = 0;
  if (animator && animator->playerPhysicalCollider)
    if (auto* capsule = animator->playerPhysicalCollider->GetComponent<engine::CapsuleCollider>())
      centreZ = capsule->center.z;
  // The mask is inverted: the listed layers are the ones the rays pass through, so water, for one,
  // does not count as ground.
  const engine::LayerMask mask =
      ~engine::Layers::Mask({"Players", "PlayerSensor", "Ignore Raycast", "Water", "DeadBody"});
  const engine::Vec3 origin = transform().position();
  for (const engine::Vec3& o : kOffsets) {
    engine::Vec3 p = origin + o;
    p.z += centreZ;
    p.y += 0.1f;
    engine::RaycastHit hit;
    if (physics->Raycast(p, {0, -1, 0}, 0.45f, &hit, mask)) return true;
  }
  return false;
}

void SoldierController::TryJumping() {
  if (!isGrounded || !colliding || HoldsHMG() || !GameStarted() || !physicsBody) return;
  // An impulse acts once and does not depend on the frame time. The time stored next opens the
  // half second in which PlayerUpdate leaves upward speed alone.
  physicsBody->AddForce({0, jumpForce, 0}, engine::ForceMode::Impulse);
  lastJump = world().time().time;
}

// Order matters here: the input is first reduced by pause, dead zone, match state and mounted gun,
// then the running flag is settled, and only then are velocity, walk animation and view derived
// from them.
void SoldierController::PlayerUpdate(engine::Vec2 moveDirection, engine::Vec2 mouseDelta, bool runningInput) {
  const float dt = world().time().deltaTime;
  isGrounded = Grounded();
  const bool paused = Paused();
  if (paused || deltaPaused_) moveDirection = mouseDelta = {0, 0};
  const bool stick = LookFromStick();
  if (stick) mouseDelta = PastDeadZone(mouseDelta, gamepadDeadZone);
  // In a vehicle the input goes to the vehicle, and the soldier's own walking and looking are
  // skipped.
  if (InTank()) {
    if (!multiplayerControl) return;
    const TankController* tank = multiplayerControl->currentTank.get();
    if (tank && tank->IsPlane()) mouseDelta = PlaneSteering(moveDirection, mouseDelta, stick);
    multiplayerControl->MoveAndRotateTank(moveDirection, mouseDelta, multiplayerControl->currentTank);
    return;
  }
  if (!animator) return;
  if (!GameStarted()) moveDirection = {0, 0};
  // Removes upward speed on the ground so the soldier does not hop off bumps. The half second
  // after a jump is exempt, because the ground rays still hit just after take-off and the jump
  // would be cancelled.
  if (physicsBody && isGrounded && world().time().time - lastJump > 0.5) {
    engine::Vec3 v = physicsBody->velocity();
    if (v.y > 0) physicsBody->SetVelocity({v.x, 0, v.z});
  }
  if (HoldsHMG()) moveDirection = {0, 0};
  if (animator->aiming) animator->running = false;

  float forward = moveDirection.y * walkSpeed;
  float side = moveDirection.x * walkSpeed;
  if (animator->squatting) forward *= 0.6f, side *= 0.6f;
  if (paused) forward = side = 0;
  // On a ladder the forward input becomes vertical speed, so backing up climbs down. A climb other
  // than 0 also prevents a run from starting below.
  float climb = climbingLadder ? forward : 0;
  animator->climbing = climbingLadder && !isGrounded;  // shown once off the ground

  // A run needs forward input and an idle, unaimed weapon. A melee in progress keeps the flag as
  // it was, but leaving the ground clears it regardless.
  if (forward > 0 && climb == 0 && runningInput && !Busy(false) && !animator->aiming && !animator->isDead)
    animator->running = true;
  else if (!animator->meleeing)
    animator->running = false;
  if (!isGrounded) animator->running = false;
  // Scaling by the ratio keeps partial stick travel proportional. With a walkSpeed of 2 and a
  // runSpeed of 4, half travel gives 1 * 4 / 2 = 2; sideways speed stays at walking pace.
  if (animator->running) forward *= runSpeed / walkSpeed;

  // Velocity is set only while touching something, so a soldier in free air keeps its momentum.
  // The vertical part is kept for gravity unless climbing. With a walkSpeed of 2, full forward
  // gives 2 * 1.5 = 3, or 3.6 with the perk.
  if (colliding && physicsBody) {
    const bool faster = multiplayerControl && multiplayerControl->currentPerk == ToInt(Perk::FasterMovement);
    const float perk = faster ? 1.2f : 1.0f;
    const engine::Vec3 fwd = transform().forward();
    const engine::Vec3 right = transform().right();
    const engine::Vec3 v = physicsBody->velocity();
    physicsBody->SetVelocity({(forward * 1.5f * fwd.x + side * right.x) * perk,
                              climb != 0 ? climb * perk : v.y,
                              (forward * 1.5f * fwd.z + side * right.z) * perk});
  }

  targetWalkAnimationSpeed = std::fabs(side * 0.5f + forward);
  if (targetWalkAnimationSpeed > 1 && !animator->running) targetWalkAnimationSpeed = 1;
  UpdateWalkAnimationSpeed(dt);
  Look(stick ? StickLook(mouseDelta) : mouseDelta, dt);
  if (physicsBody) physicsBody->ResetInertiaTensorRotation();

  if (multiplayerControl) {
    multiplayerControl->SetRunning(animator->running);
    multiplayerControl->SetSquatting(animator->squatting);
    multiplayerControl->SetWalkAnimationSpeed(animator->walkAnimationSpeed);
    multiplayerControl->SetAiming(animator->aiming);
  }
}

// Moves the animation speed towards its target by 2.5 a second, with a band of 0.01 around the
// target in which it rests. Starting to walk skips the slow range: from 0 towards 1 it reaches 1
// at once.
void SoldierController::UpdateWalkAnimationSpeed(float dt) {
  float& w = animator->walkAnimationSpeed;
  const float t = targetWalkAnimationSpeed;
  if (w < t - 0.01f) {
    w = std::min(std::max(w + 2.5f * dt, 1.f), t);
  } else if (w > t + 0.01f) {
    w -= 2.5f * dt;
    // Slowing down skips two ranges. A runner at 4 who stops drops to 1.5 at once, eases down to
    // 1, and goes to 0 as soon as it is below 1.
    if (t == 0 && w < 1)
      w = 0;
    else if (t < 1.5f && w > 1.5f)
      w = 1.5f;
    w = std::max(w, t);
  }
}

void SoldierController::Look(engine::Vec2 mouseDelta, float dt) {
  const ControllerHud* hud = Hud();
  const float s = std::pow(hud ? hud->Sensitivity() : ControllerHud::kDefaultSensitivity, 1.5f);
  // Turning scales with the field of view so that aiming stays steady when zoomed: at 30 degrees
  // the same mouse movement turns half as far as at 60.
  const float pitchStep = fieldOfView * (mouseDelta.y * dt * s / -1000) / 60;
  const float yawStep = fieldOfView * (mouseDelta.x * dt * s / 1000) / 60;
  // The cast also yields null when no gun is held, which leads to the free-look branch.
  if (auto* mounted = dynamic_cast<HMG*>(animator->gun)) {
    // The mounted gun turns the soldier within its limits instead.
    cameraX = mounted->RotatePlayer(transform(), animator->stomachRotation, pitchStep, yawStep, rotateSpeed);
    animator->stomachRotation = cameraX;
    if (animator->cameraHold) animator->cameraHold->transform().SetLocalRotation(engine::math::Euler(cameraX, 0, 0));
    extraSideMovement = 0;
  } else {
    // Moving the view vertically makes the kick beyond 1.5 degrees part of the aim.
    if (mouseDelta.y != 0) animator->NormalizeRecoil();
    // Pitch is held within cameraXBound either way, while yaw is applied to the soldier's body and
    // has no limit.
    cameraX = std::clamp(cameraX + pitchStep * rotateSpeed, -cameraXBound, cameraXBound);
    animator->stomachRotation = cameraX;
    // The head camera holder carries the pitch the network sends and the
    // host's shot ray follows.
    if (animator->cameraHold) animator->cameraHold->transform().SetLocalRotation(engine::math::Euler(cameraX, 0, 0));
    // extraSideMovement is a one-time turn, added here and then cleared so it does not repeat next
    // frame. The mounted branch clears it too, so none is left over for when the gun is released.
    transform().Rotate({0, extraSideMovement + yawStep * rotateSpeed, 0}, true);
    extraSideMovement = 0;
  }
}

// ---------------------------------------------------------------- HUD, reach, bounds

void SoldierController::OutOfBoundsAndHitMarker(float dt) {
  ControllerHud* hud = Hud();
  if (hitMarkerTimer > 0) {
    hitMarkerTimer -= dt;
    // The marker is fully opaque until the last quarter second and then fades: with 0.1 seconds
    // left its opacity is 0.4.
    if (hud) hud->SetHitMarker(std::clamp(hitMarkerTimer * 4, 0.f, 1.f));
  } else if (hud) {
    hud->SetHitMarker(0);
  }
  const GameController* gc = GameController::instance(world());
  // The bounds and their countdown apply just to big maps.
  if (!gc || !gc->map.isBigMap) return;
  const bool outside = engine::math::Distance(transform().position(), gc->map.mapCenter) > gc->map.mapMaxBounds;
  if (outside && !Dead()) {
    outOfBoundsTimer -= dt;
    // The cast drops the fraction, so 4.9 seconds left is shown as 4.
    if (hud) hud->SetOutOfBounds(true, static_cast<int>(outOfBoundsTimer));
    if (outOfBoundsTimer <= 0) {
      if (multiplayerControl && animator)
        multiplayerControl->KillPlayer(true, animator->primaryGun.gunId, animator->primaryGun.attachment,
                                       animator->primaryGun.skin);
      // Restarting the countdown keeps the kill from being requested again on the next frame.
      outOfBoundsTimer = kOutOfBoundsTime;
    }
  } else {
    outOfBoundsTimer = kOutOfBoundsTime;
    if (hud) hud->SetOutOfBounds(false, 0);
  }
}

// Finds a free emplacement and an empty vehicle for the prompts. Both handles are cleared first,
// so walking away withdraws the offer. The first match in list order wins, even if another one is
// nearer.
void SoldierController::ReachChecks() {
  GameController* gc = GameController::instance(world());
  if (!gc) return;
  const engine::Vec3 here = transform().position();
  hmgNearby = {};
  for (const engine::Handle<HMGProp>& h : gc->map.hmgs) {
    HMGProp* hmg = h.get();
    if (!hmg || !hmg->gameObject().activeInHierarchy() || !hmg->equipPoint || !hmg->IsFreeFor(animator)) continue;
    if (engine::math::Distance(hmg->equipPoint->transform().position(), here) < kEmplacementReach) {
      hmgNearby = h;
      break;
    }
  }
  if (HoldsHMG() && animator) animator->squatting = false;
  tankNearby = {};
  if (const MultiplayerManager* m = MultiplayerManager::instance(world())) {
    for (const engine::Handle<TankController>& h : m->tanks) {
      TankController* tank = h.get();
      // Skips vehicles that are gone, destroyed, occupied or inactive.
      if (!tank || tank->health <= 0 || tank->occupant.get() || !tank->gameObject().activeInHierarchy()) continue;
      if (engine::math::Distance(tank->transform().position(), here) < kVehicleReach) {
        tankNearby = h;
        break;
      }
    }
  }
  if (ControllerHud* hud = Hud()) hud->SetPrompts(bool(hmgNearby), bool(tankNearby));
}

// Uses animator without a null test, so it must run after the Dead() check in OnUpdate.
void SoldierController::HudStep(float dt) {
  ControllerHud* hud = Hud();
  if (InTank()) {
    if (hud) {
      hud->SetCrosshair(false, crosshairCurrentSize);
      hud->SetVehicleCrosshair(true);
      if (const TankController* tank = multiplayerControl ? multiplayerControl->currentTank.get() : nullptr)
        hud->SetTankHealth(tank->health, tank->tankSetUp.maxHealth);
    }
  } else {
    // The factors multiply: running during recoil with the walk animation playing gives 225 * 1.5
    // * 1.5 = 506.25. The shown size then grows by up to 1000 a second and shrinks by up to 650,
    // stopping at the target.
    float size = animator->currentZRecoil > 0 ? 225 : kCrosshairSize;
    if (!isGrounded) size *= 1.5f;
    if (animator->walkAnimationSpeed > 0) size *= 1.5f;
    if (animator->running) size *= 1.5f;
    crosshairTargetSize = size;
    if (crosshairCurrentSize < size)
      crosshairCurrentSize = std::min(size, crosshairCurrentSize + 1000 * dt);
    else
      crosshairCurrentSize = std::max(size, crosshairCurrentSize - 650 * dt);
    if (hud) {
      hud->SetVehicleCrosshair(false);
      hud->SetCrosshair(!Busy(false) && !animator->aiming, crosshairCurrentSize);
    }
  }
  if (inputs && inputs->WasPressedThisFrame("Toggle Map")) ToggleMap();

  // The aim zoom follows the "Actions" layer's aiming clips; a soldier
  // without that animation zooms as soon as it aims.
  float t = 0;
  bool currentAim = false, nextAim = false;
  inAimTransition = false;
  const engine::anim::Animator* anim = animator->animator;
  const int layer = anim ? anim->LayerIndex("Actions") : -1;
  if (layer >= 0) {
    // Outside a transition t is 0, which also makes inAimTransition false, so the settled branch
    // below sets the zoom.
    t = anim->IsInTransition(layer) ? anim->TransitionNormalizedTime(layer) : 0;
    currentAim = IsAimingClip(anim->CurrentClipName(layer));
    nextAim = IsAimingClip(anim->NextClipName(layer));
    inAimTransition = t != 0 && (currentAim || nextAim);
  } else {
    currentAim = animator->aiming;
  }
  const float m = animator->gun ? animator->gun->GetAimMultiplier() : 1;
  if (!inAimTransition || animator->changingWeapon) {
    // If an aiming clip still plays after the aiming flag has dropped, neither case applies and
    // the last zoom stays until the clip changes.
    if (currentAim && animator->aiming)
      fieldOfView = kFieldOfView / m;
    else if (!currentAim)
      fieldOfView = kFieldOfView;
  } else {
    // Blends the zoom along with the clip transition. With a kFieldOfView of 60 and a multiplier
    // of 2, d is 30; a quarter of the way in gives 60 - 7.5 = 52.5, and a quarter of the way out
    // gives 60 - 22.5 = 37.5.
    const float d = kFieldOfView - kFieldOfView / m;
    fieldOfView = nextAim ? kFieldOfView - t * d : kFieldOfView - (1 - t) * d;
  }
  // Any animation that Busy reports ends the aim. Coming last, this affects the crosshair and zoom
  // from the next frame, but PlayerUpdate already in this one.
  if (Busy(false)) animator->aiming = false;
}

void SoldierController::ToggleMap() {
  // The HUD sizes the minimap camera for the view it now shows.
  if (ControllerHud* hud = Hud()) hud->ToggleMinimap();
}

}  // namespace game
