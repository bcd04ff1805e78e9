/*
 * Runs a soldier's per-frame pose and the timed actions around its gun: melee, throws, shots,
 * recoil and reloads. The public calls mostly start routines that set shared flags such as
 * meleeing, grenading, reloading and addingRecoil, wait, then clear them. OnUpdate reads part of
 * that state each frame to fade the recoil, move the lean and feed the animator. A shot fans out
 * from ShootBullet into muzzle flash, recoil, sound and impact marks, and for the local player
 * also into ammunition and the bolt cycle. Routines can outlive the gun they began with, so the
 * reload compares its gun with the held one after its waits.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/presentation/MuzzleFlash.h"
#include "game/presentation/PlayerAim.h"
#include "game/presentation/PlayerHud.h"
#include "game/presentation/SoldierAnimator.h"
#include "game/world/GameController.h"
#include "game/world/types/Attachment.h"
#include "game/world/types/Perk.h"

namespace game {

void SoldierAnimator::OnUpdate() {
  const float dt = world().time().deltaTime;
  // The local player's soldier claims the world's slot again whenever another one is registered,
  // since sounds, marks and minimap icons look it up through Local.
  if (isPlayer && Local(world()) != this) world().Set<SoldierAnimator>(this);
  UpdateMinimaps();
  // The timer may end slightly below zero; ShootBullet adds to it instead of assigning, so that
  // remainder carries into the next shot's delay.
  if (shootTimer > 0) shootTimer -= dt;

  // Decay pauses while RecoilRoutine is adding a kick, otherwise the two would work against each
  // other in the same frames.
  if (!addingRecoil) {
    // Sampled before the decay, so the frame in which the kick reaches zero still writes the
    // holder's position and puts it exactly back at rest.
    const bool kicked = currentZRecoil > 0;
    currentRecoil = std::max(0.0f, currentRecoil - 12 * dt);
    // The rate scales with the gun's own kick, which is also the cap in RecoilRoutine, so a full
    // kick fades in about 1/7 of a second for any gun. With no gun the rate is zero and the value
    // stays.
    cameraRecoil = std::max(0.0f, cameraRecoil - 7 * (gun ? gun->cameraRecoil : 0) * dt);
    currentZRecoil = std::max(0.0f, currentZRecoil - 12 * dt);
    // The backward kick of the head camera holder, from its rest place.
    if (kicked && cameraHold) {
      // A smaller divisor gives pistols a larger visible kick: 0.6 moves the holder 0.04 with a
      // pistol and 0.024 with other guns.
      const float back = currentZRecoil / (gun && gun->isPistol ? 15.0f : 25.0f);
      cameraHold->transform().SetLocalPosition(cameraHoldRest_ + engine::Vec3(0, 0, back));
    }
  }

  // A lean to the right is a negative angle. At 120 degrees a second, the full 30 take a quarter
  // of a second, and swinging from one side to the other takes half.
  const float leanGoal = leanDir == 1 ? -kLeanLimit : leanDir == -1 ? kLeanLimit : 0.0f;
  leanDegrees = engine::math::MoveTowards(leanDegrees, leanGoal, kLeanSpeed * dt);

  if (animator) {
    FrameParameters& ids = frameParameters_;
    // Parameter ids belong to one controller, so they are looked up again only when the animator's
    // controller is a different one.
    if (ids.controller != animator->controller()) {
      using engine::anim::ParameterType;
      ids.controller = animator->controller();
      ids.running = animator->ParameterId("Running", ParameterType::Bool);
      ids.walkSpeed = animator->ParameterId("WalkSpeed", ParameterType::Float);
      ids.aiming = animator->ParameterId("Aiming", ParameterType::Bool);
      ids.squatting = animator->ParameterId("Squatting", ParameterType::Bool);
      ids.climbing = animator->ParameterId("Climbing", ParameterType::Bool);
    }
    // The running pose gives way to a reload, a throw or a weapon change, although the running
    // flag itself stays set.
    animator->SetBoolAt(ids.running, running && !reloading && !grenading && !changingWeapon);
    animator->SetFloatAt(ids.walkSpeed, walkAnimationSpeed);
    animator->SetBoolAt(ids.aiming, aiming);
    animator->SetBoolAt(ids.squatting, squatting);
    animator->SetBoolAt(ids.climbing, climbing && !isDead);
  }
  if (isPlayer) UpdateStomachRotation();
  if (gun) gun->transform().SetLocalRotation(engine::math::AngleAxis(-cameraRecoil, engine::math::kForward));
}

void SoldierAnimator::UpdateStomachRotation() {
  // The head camera holder (under the stomach) carries the aim's pitch the
  // controller sets and the network sends; the stomach adds the kick and the lean.
  engine::GameObject* s = stomach.get();
  if (!s) return;
  // Only the yaw is kept from the current rotation; pitch and roll are rebuilt from recoil and
  // lean, so calling this repeatedly does not accumulate them.
  const float y = engine::math::EulerAngles(s->transform().localRotation()).y;
  s->transform().SetLocalRotation(engine::math::Euler(-currentRecoil, y, leanDegrees));
}

void SoldierAnimator::Lean(bool isRight) {
  if (gun && gun->isHMG) return;
  const std::int32_t d = isRight ? 1 : -1;
  // Asking for the side already leaned to stands the soldier up again; asking for the other side
  // switches directly.
  leanDir = leanDir == d ? 0 : d;
}

void SoldierAnimator::NormalizeRecoil() {
  // Moves recoil above 1.5 into the lasting aim pitch without changing their combined angle. With
  // stomachRotation 0 and recoil 4, the pitch becomes -2.5 and the recoil 1.5, still -4 together.
  // The moved part no longer decays.
  if (currentRecoil > 1.5f) {
    stomachRotation -= currentRecoil - 1.5f;
    currentRecoil = 1.5f;
  }
  if (playerAim) playerAim->SetCameraPitch(stomachRotation);
}

void SoldierAnimator::SetShown(const ObjectRef& o, bool shown) {
  if (o) o->SetActive(shown);
}

bool SoldierAnimator::ScopeOverlay() const { return gun && gun->scoped && aiming; }

// ---------------------------------------------------------------- melee and throws

void SoldierAnimator::MeleeAttack() {
  // A bolt cycle blocks the melee, while a magazine reload does not: MeleeTimeout cancels it
  // through StopReload.
  if (meleeing || boltReloading) return;
  StartRoutine(MeleeTimeout());
}

engine::Routine SoldierAnimator::MeleeTimeout() {
  meleeing = true;
  StopReload();
  // The lead-in depends on the stance: running and aiming get a short wait before the strike, and
  // any other stance jumps straight to Idle.
  if (running)
    co_await engine::WaitSeconds{0.05f};
  else if (aiming)
    co_await engine::WaitSeconds{0.25f};
  else
    Play("Idle");
  SetAnimationBool("Meleeing", true);
  if (isPlayer) PlaySound(knifeSound ? knifeSound.get() : &gameObject(), SoundKind::Knife, 1, 1, 128);
  if (gun) gun->gameObject().SetActive(false);
  co_await engine::WaitSeconds{0.05f};
  SetShown(knife, true);
  co_await engine::WaitSeconds{0.5f};
  meleeing = false;
  SetAnimationBool("Meleeing", false);
  co_await engine::NextFrame{};
  co_await engine::NextFrame{};
  // The held gun is read again after the waits, so a gun that replaced the hidden one is the one
  // shown.
  if (gun) gun->gameObject().SetActive(true);
  SetShown(knife, false);
}

void SoldierAnimator::GrenadeAttack() {
  if (!grenading) StartRoutine(GrenadeTimeout(false));
}

void SoldierAnimator::FlashbangAttack() {
  if (!grenading) StartRoutine(GrenadeTimeout(true));
}

engine::Routine SoldierAnimator::GrenadeTimeout(bool isFlashbang) {
  // The count drops when the throw begins, so the ammunition display already shows the new number
  // during the animation.
  if (isFlashbang)
    --flashbangs;
  else
    --grenades;
  if (isPlayer) ShowAmmo(false);
  grenading = true;
  StopReload();
  Play("Idle");
  ResetFOV();
  SetAnimationBool("Grenading", true);
  if (gun) gun->gameObject().SetActive(false);
  // Refers to the member handle itself, so the same object is shown and hidden on both sides of
  // the waits.
  const ObjectRef& held = isFlashbang ? heldFlashbang : heldGrenade;
  co_await engine::WaitSeconds{0.05f};
  SetShown(held, true);
  co_await engine::WaitSeconds{1.15f};
  SetAnimationBool("Grenading", false);
  grenading = false;
  if (gun) gun->gameObject().SetActive(true);
  SetShown(held, false);
}

// ---------------------------------------------------------------- shots

void SoldierAnimator::ShootBullet(bool isLocalBot) {
  if (!gun) return;
  Gun* g = gun;
  DisplayMuzzle();
  // Backward kick by sight: a zRecoil of 0.8 becomes 0.4 on a scoped gun, and 0.25 when the scope
  // overlay is up.
  float z = g->zRecoil;
  if (g->scoped) {
    z *= 0.5f;
    if (ScopeOverlay()) z = std::min(z, 0.25f);
  }
  g->boltLoaded = false;
  if (g->hasAutoBoltAnimation && animator) animator->SetTrigger("Shoot");
  if (isPlayer || isLocalBot) {
    const float c = aiming && g->scoped ? 0.0f : g->cameraRecoil;
    // The last argument makes a local bot start each kick from zero and drops its backward part,
    // so its recoil does not build up over a burst.
    AddRecoil(g->recoil, c, z, isLocalBot);
  }
  if (isPlayer) {
    // The local player's own count: the shot timer paces the trigger, and a
    // bolt-action gun cycles its bolt after every shot but the last.
    shootTimer += g->shootSpeed;
    // Must come before the bolt check, which looks at the rounds left after this shot. A bolt
    // cycle adds its time to the timer: shootSpeed 0.2 and boltReloadTime 1 block the trigger for
    // 1.2 seconds.
    g->ConsumeShot();
    if (g->boltAction && g->magBullets > 0) {
      shootTimer += g->boltReloadTime;
      Reload(true, true);
    }
  } else if (SoldierAnimator* local = Local(world());
             local && local->team != team && !g->AttachmentIsOn(ToInt(Attachment::Suppressor))) {
    AddMinimapIcon();
  }
  PlayShotSound();
  PlaceImpactMarks();
}

void SoldierAnimator::PlayShotSound() {
  SoldierAnimator* local = Local(world());
  if (!gun || !local) return;
  const bool suppressed = gun->AttachmentIsOn(ToInt(Attachment::Suppressor));
  const float factor = suppressed ? 0.5f : 1.0f;
  engine::GameObject* at = gun->gunSound ? gun->gunSound.get() : &gun->gameObject();
  if (isPlayer) {
    PlaySound(at, SoundKind::Shot, factor, suppressed ? 2.5f : 1.0f, 1);
    return;
  }
  const engine::Vec3 listener =
      local->cameraHold ? local->cameraHold->transform().position() : local->transform().position();
  const engine::Vec3 here = transform().position();
  // The priority number grows with distance, from 2 beside the listener to at most 100; at a
  // distance of 30 it is 32. The local player's own shot uses 1.
  const int priority = std::min(static_cast<int>(engine::math::Distance(here, listener)) + 2, 100);
  const float pitch = CalculatePitchDropoff(here, listener) * (suppressed ? 2.5f : 1.0f);
  PlaySound(at, SoundKind::Shot, factor * CalculateVolumeDropoff(here, listener), pitch, priority);
}

void SoldierAnimator::PlaySound(engine::GameObject* at, SoundKind kind, float volume, float pitch, int priority,
                                std::string surface) {
  PresentationSounds* sounds = world().Get<PresentationSounds>();
  if (!sounds || !at) return;
  SoundRequest r;
  r.kind = kind;
  r.gunId = gun ? gun->GetGunId() : "";
  r.volume = volume;
  r.pitch = pitch;
  r.priority = priority;
  r.surface = std::move(surface);
  sounds->Play(*at, r);
}

float SoldierAnimator::CalculatePitchDropoff(const engine::Vec3& self, const engine::Vec3& source) {
  const float d = engine::math::Distance(self, source);
  // Constant at 0.8 up to a distance of 35, then falling to 0.5 at 50 and beyond; 40 gives 0.7.
  return std::clamp(1.5f - d / 50, 0.5f, 0.8f);
}

float SoldierAnimator::CalculateVolumeDropoff(const engine::Vec3& self, const engine::Vec3& source) {
  const float d = engine::math::Distance(self, source);
  const float v = 1.5f - d / 30;
  // Holds 0.25 up to a distance of 30 and fades to a floor of 0.05 from 42 on, so far shots stay
  // faintly audible; 39 gives 0.1.
  return v < 0.1f ? 0.05f : std::min(v, 0.5f) * 0.5f;
}

void SoldierAnimator::PlaceImpactMarks() {
  // Marks are for a machine that shows the match: one with a local player.
  GameController* gc = GameController::instance(world());
  engine::PhysicsWorld* physics = engine::PhysicsWorld::Of(world());
  if (!gun || !gc || !physics || !Local(world())) return;
  static const engine::LayerMask kPassed =
      engine::Layers::Mask({"Players", "Ignore Raycast", "DeadBody", "PlayerSensor", "Water"});
  const int vehicles = engine::Layers::Index("Vehicles");
  // An aimed gun that is not a shotgun marks exactly where the sight points. Hip fire and shotguns
  // scatter from the gun's raycast anchor instead.
  const bool alongSight = aiming && !gun->GetIsShotgun();
  engine::Random& random = world().random();
  for (std::int32_t i = 0; i < gun->GetShotgunBullets(); ++i) {
    engine::RayQuery ray;
    ray.maxDistance = kShotRange;
    ray.mask = ~kPassed;
    ray.ignoreHierarchy = &transform();
    if (alongSight && cameraHold) {
      ray.origin = cameraHold->transform().position();
      ray.direction = cameraHold->transform().forward();
    } else if (engine::GameObject* anchor = gun->raycastAnchor.get()) {
      // Spread limit per axis: 2 standing, 3 walking, times 1.5 during a kick, halved when aiming.
      // A shotgun fired while walking, kicked and aimed gets 3 * 1.5 * 0.5 = 2.25.
      float s = walkAnimationSpeed > 0 ? 3.0f : 2.0f;
      if (currentZRecoil > 0) s *= 1.5f;
      if (aiming) s *= 0.5f;
      engine::Transform& t = anchor->transform();
      t.Rotate({random.UniformFloat(-s, s), 0, 0}, false);
      t.Rotate({0, random.UniformFloat(-s, s), 0}, false);
      t.Rotate({0, 0, random.UniformFloat(-s, s)}, false);
      ray.origin = t.position();
      ray.direction = t.forward();
    } else {
      continue;
    }
    engine::RaycastHit hit;
    if (physics->Raycast(ray, &hit) && hit.object) {
      const engine::Quat facing = engine::math::LookRotation(hit.normal);
      // Vehicles get the impact effect but no bullet hole.
      if (hit.object->layer() != vehicles)
        if (engine::GameObject* hole = gc->bulletHoleTemplate.Instantiate(world()))
          hole->transform().SetPositionAndRotation(hit.point, facing);
      if (engine::GameObject* impact = gc->bulletImpactTemplate.Instantiate(world()))
        impact->transform().SetPositionAndRotation(hit.point, facing);
    }
    // The scatter turned the anchor itself, so it is reset before the next pellet; otherwise the
    // deviations would add up.
    gun->ResetRaycastRotation();
  }
}

void SoldierAnimator::DisplayMuzzle() {
  if (gun && gun->muzzleRenderer) StartRoutine(MuzzleRoutine());
}

engine::Routine SoldierAnimator::MuzzleRoutine() {
  Gun* g = gun;
  engine::GameObject* muzzle = g->muzzleRenderer.get();
  MuzzleFlash* flash = muzzle->GetComponent<MuzzleFlash>();
  if (!flash) flash = &muzzle->AddComponent<MuzzleFlash>();
  ++flash->shots;
  // The handle goes empty if the muzzle object is destroyed during a wait, and is tested before
  // the raw pointer is used again.
  engine::Handle<engine::GameObject> held = muzzle;
  engine::Random& random = world().random();
  float shown = 0;
  // The condition is tested after the wait, so the flash shows for at least one frame even when
  // that frame is longer than kMuzzleTime. Sprites are drawn anew each frame.
  do {
    if (!held) co_return;
    muzzle->SetActive(true);
    if (!g->muzzleSprites.empty())
      flash->sprite = g->muzzleSprites[static_cast<size_t>(random.Index(static_cast<int>(g->muzzleSprites.size())))];
    if (!g->sizeMuzzleSprites.empty())
      flash->sideSprite =
          g->sizeMuzzleSprites[static_cast<size_t>(random.Index(static_cast<int>(g->sizeMuzzleSprites.size())))];
    co_await engine::NextFrame{};
    shown += world().time().deltaTime;
  } while (shown < kMuzzleTime);
  if (held) muzzle->SetActive(false);
}

void SoldierAnimator::AddRecoil(float recoil, float cameraKick, float zRecoil, bool clearRecoil) {
  StartRoutine(RecoilRoutine(recoil, cameraKick, zRecoil, clearRecoil));
}

engine::Routine SoldierAnimator::RecoilRoutine(float recoil, float cameraKick, float zRecoil, bool clearRecoil) {
  addingRecoil = true;
  if (clearRecoil) {
    zRecoil = 0;
    currentRecoil = 0;
    currentZRecoil = 0;
  }
  // Drawn once per kick, so the sideways push keeps one direction for its whole duration.
  const float h = world().random().UniformFloat(-recoil, recoil);
  float summed = 0;
  while (summed < kKickTime) {
    const float dt = world().time().deltaTime;
    // Over the 0.05 seconds the factor 20 adds up to the full recoil: recoil 2 at frames of 0.0125
    // adds 0.5 four times. The camera kick's factor of 10 yields half its value.
    float a = recoil * dt * 20;
    if (isPlayer) {
      if (playerAim) playerAim->AddHorizontalRecoil(h / 10);
      if (perk == ToInt(Perk::LowerRecoil)) a *= 0.75f;
    }
    currentRecoil += a;
    if (stomachRotation - currentRecoil - 1 < -kPitchLimit) currentRecoil = kPitchLimit + stomachRotation + 1;
    float zCap = 0.7f;
    // A scoped gun kicks back less than the usual 0.7: 0.35 without the overlay, 0.25 through it,
    // and not at all through it with a bolt action.
    if (gun && gun->scoped) zCap = !ScopeOverlay() ? 0.35f : gun->boltAction ? 0.0f : 0.25f;
    currentZRecoil = std::min(currentZRecoil + zRecoil * dt * 20, zCap);
    cameraRecoil = std::min(cameraRecoil + cameraKick * dt * 10, gun ? gun->cameraRecoil : cameraKick);
    // OnUpdate poses the stomach only for the local player, so soldiers whose recoil is cleared
    // per shot are posed here.
    if (clearRecoil) UpdateStomachRotation();
    summed += dt;
    co_await engine::NextFrame{};
  }
  addingRecoil = false;
}

// ---------------------------------------------------------------- reloads

void SoldierAnimator::Reload(bool soundOn, bool boltReload) {
  // A new reload or bolt cycle replaces the running one, so two never move rounds at once.
  if (reloadRoutine) StopRoutine(reloadRoutine);
  reloadRoutine = StartRoutine(ReloadTimeout(soundOn, boltReload));
}

engine::Routine SoldierAnimator::ReloadTimeout(bool soundOn, bool boltReload) {
  // Remembered to recognise a weapon change: after a wait, a different held gun ends the routine
  // before it touches the old one.
  Gun* g = gun;
  if (!g) co_return;
  SetAnimationBool("isShotgun", g->isShotgunReload);
  reloading = true;
  boltReloading = boltReload;
  const bool wasAiming = aiming;
  if (running)
    co_await engine::WaitSeconds{0.18f};
  else if (aiming)
    co_await engine::WaitSeconds{0.2f};
  if (gun != g) co_return;  // the gun was replaced under the reload
  if (!boltReload) {
    // With 5 of 8 rounds loaded this is 3 shells, which at kShellLoadTime take 2.34 seconds after
    // the gun's reloadTime.
    const std::int32_t shells =
        g->magBullets >= g->magSize ? g->magSize : std::max<std::int32_t>(g->magSize - g->magBullets, 1);
    if (g->isShotgunReload)
      SetInteger("ShotgunReloadBullets", shells);
    else
      SetAnimationBool("isShotgun", false);
    SetAnimationBool("Reloading", true);
    co_await engine::WaitSeconds{0.1f};
    if (soundOn) PlaySound(g->reloadSound ? g->reloadSound.get() : &g->gameObject(), SoundKind::Reload, 1, 1, 2);
    co_await engine::WaitSeconds{g->reloadTime};
    if (gun != g) co_return;
    if (g->isShotgunReload) {
      // With the reload state's ShotgunReload behaviour the animation moves
      // the shells; without one they are moved here at the same pace.
      const bool animated = animator && animator->HasBehaviour("ShotgunReload");
      for (std::int32_t i = 0; i < shells; ++i) {
        co_await engine::WaitSeconds{kShellLoadTime};
        if (gun != g) co_return;
        if (!animated && g->magBullets < g->magSize && g->totalBullets > 0) g->LoadOneShell();
      }
    } else {
      // The rounds move only after the full reload time, so a magazine reload stopped earlier
      // leaves the counts as they were.
      g->CompleteMagazineReload();
    }
    if (isPlayer) RefreshAmmoDisplay();
    SetAnimationBool("Reloading", false);
    SetInteger("ShotgunReloadBullets", 0);
    // Drops any shot delay still pending, so the gun is not held back by it after the reload.
    shootTimer = 0;
    g->boltLoaded = true;
    reloading = false;
    boltReloading = false;
  } else {
    SetAnimationBool("BoltReloading", true);
    co_await engine::WaitSeconds{0.1f};
    if (soundOn && g->reloadBoltSound) PlaySound(g->reloadBoltSound.get(), SoundKind::Bolt, 1, 1, 2);
    co_await engine::WaitSeconds{g->boltReloadTime};
    if (gun != g) co_return;
    SetAnimationBool("BoltReloading", false);
    g->boltLoaded = true;
    reloading = false;
    boltReloading = false;
    // Puts back the aim held when the cycle began, whatever changed it in between; a magazine
    // reload does not do this.
    aiming = wasAiming;
  }
  // Forgets the finished routine, so the next Reload does not try to stop it.
  reloadRoutine = {};
}

}  // namespace game
