/*
 * Carries out a soldier's weapon changes, ammo resets, death and respawn. Both change routines
 * stop the reload, raise changingWeapon, wait unless forced, swap the gun object through
 * ReplaceHeldGun, give it ammo and looks, attach it with SetupWeapon and lower the flag.
 * SlotChange reads the gun from a slot, ChangeById from its arguments. The IK targets travel from
 * gun to gun, so they must leave the old one before it is destroyed. Soldier and emplacement point
 * at each other, and both links are set and cleared together.
 */
#include "game/presentation/SoldierAnimator.h"

#include "engine/anim/AnimationLibrary.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/persistence/MyPlayerPrefs.h"
#include "game/presentation/DeathRagdoll.h"
#include "game/presentation/PlayerAim.h"
#include "game/presentation/PlayerHud.h"
#include "game/vehicles/HMGProp.h"
#include "game/weapons/HMG.h"
#include "game/world/GameController.h"
#include "game/world/types/Perk.h"

namespace game {

namespace {

void Reparent(const SoldierAnimator::ObjectRef& o, engine::GameObject* parent) {
  if (o && parent) o->transform().SetParent(&parent->transform(), true);
}

// Visits the whole subtree but changes only objects on the `from` layer, so parts placed on
// another layer on purpose keep it.
void MoveLayer(engine::Transform& t, int from, int to) {
  if (t.gameObject().layer() == from) t.gameObject().SetLayer(to);
  for (engine::Transform* c : t.children()) MoveLayer(*c, from, to);
}

}  // namespace

void SoldierAnimator::OnStart() {
  walkAnimationSpeed = 0;
  if (minimapIcon) originalMinimapScale = minimapIcon->transform().localScale().x;
  // The gun held at the start counts as the primary slot's, so CanChangeToWeapon(true) refuses it
  // until another gun is taken.
  primaryGun.instantiatedGun = gun;
  if (cameraHold) cameraHoldRest_ = cameraHold->transform().localPosition();
}

// Each argument leaves one activity out of the test: with ignoreReloading set, a soldier who is
// only reloading counts as idle, but one who is also meleeing does not.
bool SoldierAnimator::AnimationInProgress(bool ignoreReloading, bool ignoreMelee, bool ignoreChangeWeapon,
                                          bool ignoreGrenading) const {
  return (changingWeapon && !ignoreChangeWeapon) || (meleeing && !ignoreMelee) ||
         (reloading && !ignoreReloading) || (grenading && !ignoreGrenading);
}

void SoldierAnimator::SetAnimationBool(std::string_view name, bool value) {
  if (animator) animator->SetBool(name, value);
}

void SoldierAnimator::SetInteger(std::string_view name, int value) {
  if (animator) animator->SetInteger(name, value);
}

void SoldierAnimator::Play(std::string_view state) {
  if (animator) animator->Play(state);
}

// From a mounted gun either slot may be chosen; otherwise only the slot whose instance is in hand
// is refused. With empty hands both are allowed.
bool SoldierAnimator::CanChangeToWeapon(bool isPrimary) const {
  if (gun && gun->isHMG) return true;
  const GunInfo& slot = isPrimary ? primaryGun : secondaryGun;
  return !(gun && slot.instantiatedGun.get() == gun);
}

void SoldierAnimator::ChangeWeapon(bool isPrimary, bool forceChange, bool saveAmmo, bool isHMG) {
  StartRoutine(SlotChange(isPrimary, forceChange, saveAmmo, isHMG));
}

void SoldierAnimator::ChangeWeapon(const std::string& gunId, std::int32_t attachment, std::int32_t skin,
                                   bool forceChange) {
  // Even a forced change is refused here, since forceChange only skips the wait in ChangeById.
  if (changingWeapon) {
    engine::Log::Info("change interrupted");
    return;
  }
  StartRoutine(ChangeById(gunId, attachment, skin, forceChange));
}

// Removes the held gun first, so on failure the soldier is left with no gun and the IK targets
// wait under gunAnchor. On success the caller must still store the result in `gun` and call
// SetupWeapon, which moves the targets onto it.
Gun* SoldierAnimator::ReplaceHeldGun(const std::string& gunId) {
  SalvageIKTransforms();
  if (gun) {
    world().Destroy(gun->gameObject());
    gun = nullptr;
  }
  GameController* gc = GameController::instance(world());
  engine::GameObject* made = gc ? gc->InstantiateGun(gunId, gunAnchor.get()) : nullptr;
  Gun* g = made ? made->GetComponent<Gun>() : nullptr;
  if (!g) return nullptr;
  made->SetName(Gun::kInstanceName);
  return g;
}

engine::Routine SoldierAnimator::SlotChange(bool isPrimary, bool forceChange, bool saveAmmo, bool isHMG) {
  GunInfo* slot = isPrimary ? &primaryGun : &secondaryGun;
  // A mounted gun is stored as the primary slot's instance, so without this test going back to the
  // primary gun would look like no change and be skipped.
  const bool holdingMounted = gun && gun->isHMG;
  if (!isHMG && !forceChange && !holdingMounted && gun && slot->instantiatedGun.get() == gun) co_return;

  if (isPlayer) ResetFOV();
  changingWeapon = true;
  StopReload();
  Play("Idle");
  SetAnimationBool("ChangingWeapon", true);
  if (!forceChange) co_await engine::WaitSeconds{kSlotChangeDelay};

  // The counts go to the slot that owns the held instance, not the one being selected. A mounted
  // gun is left out because it sits in the primary slot and would overwrite that gun's saved ammo.
  if (saveAmmo && gun && !gun->isHMG) {
    GunInfo* owner = primaryGun.instantiatedGun.get() == gun     ? &primaryGun
                     : secondaryGun.instantiatedGun.get() == gun ? &secondaryGun
                                                                 : nullptr;
    if (owner) {
      owner->magBullets = gun->magBullets;
      owner->totalBullets = gun->totalBullets;
    }
  }

  std::string gunId;
  std::int32_t attachment = 0, skin = 0, magazine = 0, reserve = 0;
  if (isHMG) {
    // Claimed before the held gun is replaced, so a soldier who finds no free emplacement keeps
    // the gun in hand.
    if (!OccupyNearestEmplacement()) {
      // Nobody may man an emplacement another soldier holds.
      SetAnimationBool("ChangingWeapon", false);
      changingWeapon = false;
      co_return;
    }
    gunId = "hmg";
    magazine = kMountedMagazine;
    slot = &primaryGun;  // the emplacement gun becomes the primary slot's instance
  } else {
    ReleaseEmplacement();
    gunId = slot->gunId;
    attachment = slot->attachment;
    skin = slot->skin;
    magazine = slot->magBullets;
    reserve = slot->totalBullets;
  }

  Gun* made = ReplaceHeldGun(gunId);
  if (made) {
    made->SetAmmo(magazine, reserve);
    if (isPlayer) {
      // The local player's looks come from the prefs, not from the slot. For gunClass 2 the
      // primary gun reads "attachment1class2" and "skin1class2"; a gun id that matches neither
      // slot gets no call at all.
      if (MyPlayerPrefs* prefs = MyPlayerPrefs::instance(world())) {
        const std::string c = std::to_string(gunClass);
        if (gunId == primaryGun.gunId) {
          made->SetAttachment(prefs->GetInt("attachment1class" + c), this);
          made->SetSkin(prefs->GetInt("skin1class" + c));
        } else if (gunId == secondaryGun.gunId) {
          made->SetAttachment(prefs->GetInt("attachment2class" + c), this);
          made->SetSkin(prefs->GetInt("skin2class" + c));
        }
      }
      // Must come before SetupWeapon, which moves only objects on "Default" to "Players" and so
      // leaves these on "Weapons".
      if (int weapons = engine::Layers::Index("Weapons"); weapons >= 0) made->gameObject().SetLayerRecursively(weapons);
    } else {
      engine::Log::Info("alt " + gunId + std::to_string(attachment));
      made->SetAttachment(attachment, this);
      made->SetSkin(skin);
    }
    gun = made;
    SetupWeapon(*made);
    slot->instantiatedGun = made;
    if (auto* mounted = dynamic_cast<HMG*>(made); mounted && isPlayer && occupiedHMG) {
      stomachRotation = mounted->EquipPlayer(transform(), occupiedHMG->transform());
      if (cameraHold) cameraHold->transform().SetLocalRotation(engine::math::Euler(stomachRotation, 0, 0));
    }
  }

  // Reached also when no gun could be made, so a failed change does not block later ones.
  SetAnimationBool("ChangingWeapon", false);
  changingWeapon = false;
  if (isPlayer) ShowAmmo(isHMG);
}

// The id is taken by value because the routine can wait and go on after the caller's string is
// gone.
engine::Routine SoldierAnimator::ChangeById(std::string gunId, std::int32_t attachment, std::int32_t skin,
                                            bool forceChange) {
  // Checked before changingWeapon is raised, so leaving here cannot leave the flag set.
  if (gunId.empty()) {
    engine::Log::Warning("no gun id!");
    co_return;
  }
  changingWeapon = true;
  StopReload();
  Play("Idle");
  SetAnimationBool("ChangingWeapon", true);
  if (!forceChange) co_await engine::WaitSeconds{running ? kRunningChangeDelay : kSlotChangeDelay};

  Gun* made = ReplaceHeldGun(gunId);
  if (made) {
    made->SetAmmo(made->magSize, kByIdReserve);
    made->SetAttachment(attachment, this);
    made->SetSkin(skin);
    gun = made;
    SetupWeapon(*made);
    primaryGun.instantiatedGun = made;
  }
  // A failed creation takes the release branch too, so an emplacement is not kept by a soldier
  // without its gun.
  if (made && made->isHMG)
    OccupyNearestEmplacement();
  else
    ReleaseEmplacement();
  SetAnimationBool("ChangingWeapon", false);
  changingWeapon = false;
}

// Takes the first free emplacement in the map's order whose equip point is closer than kReach; a
// distance of exactly kReach is too far. It links both sides and hides the emplacement's own gun
// model, which ReleaseEmplacement shows again.
bool SoldierAnimator::OccupyNearestEmplacement() {
  GameController* gc = GameController::instance(world());
  if (!gc) return false;
  for (const auto& h : gc->map.hmgs) {
    HMGProp* prop = h.get();
    if (!prop || !prop->equipPoint || !prop->IsFreeFor(this)) continue;
    if (engine::math::Distance(prop->equipPoint->transform().position(), transform().position()) >= HMGProp::kReach)
      continue;
    occupiedHMG = prop;
    prop->occupant = this;
    if (engine::GameObject* model = prop->GunModel()) model->SetActive(false);
    return true;
  }
  return false;
}

void SoldierAnimator::ReleaseEmplacement() {
  HMGProp* prop = occupiedHMG.get();
  if (!prop) return;
  prop->occupant.reset();
  if (engine::GameObject* model = prop->GunModel()) model->SetActive(true);
  occupiedHMG.reset();
}

// Parks the IK targets and hints under gunAnchor, because as children of the old gun they would be
// destroyed with it.
void SoldierAnimator::SalvageIKTransforms() {
  engine::GameObject* anchor = gunAnchor.get();
  for (const ObjectRef* t : {&leftIKTarget, &leftIKHint, &rightIKTarget, &rightIKHint}) Reparent(*t, anchor);
}

// Ties a new gun to the soldier: the IK targets and hints become its children and its animations
// replace the current override set. Without a library or a controller name the previous set stays
// in force. Layers are left alone unless both names exist.
void SoldierAnimator::SetupWeapon(Gun& newGun) {
  engine::GameObject* g = &newGun.gameObject();
  for (const ObjectRef* t : {&leftIKTarget, &leftIKHint, &rightIKTarget, &rightIKHint}) Reparent(*t, g);
  if (animator) {
    const auto* library = world().Get<engine::anim::AnimationLibrary>();
    if (library && !newGun.gunAnimationController.empty())
      animator->SetOverrideSet(library->OverrideSet(newGun.gunAnimationController));
  }
  const int from = engine::Layers::Index("Default");
  const int to = engine::Layers::Index("Players");
  if (from >= 0 && to >= 0) MoveLayer(g->transform(), from, to);
}

// Swaps at once, with no wait, no ammo, no attachment and no changingWeapon flag, and the new gun
// becomes the primary slot's instance.
void SoldierAnimator::MenuChangeWeapon(const std::string& gunId) {
  Gun* made = ReplaceHeldGun(gunId);
  if (!made) return;
  gun = made;
  SetupWeapon(*made);
  primaryGun.instantiatedGun = made;
}

void SoldierAnimator::ResetFOV() {
  // The cameras under the camera holder belong to the client's renderer,
  // which resets their field of view when asked through the HUD.
}

// Ends a reload at whatever point it has reached. The routine is stopped before the flags are
// cleared, so it cannot go on changing them, and the held gun's bolt is marked as loaded.
void SoldierAnimator::StopReload() {
  if (reloadRoutine) {
    StopRoutine(reloadRoutine);
    reloadRoutine = {};
  }
  reloading = false;
  boltReloading = false;
  if (gun) gun->boltLoaded = true;
  SetAnimationBool("Reloading", false);
  SetAnimationBool("BoltReloading", false);
  SetInteger("ShotgunReloadBullets", 0);
}

void SoldierAnimator::ResetAmmo(bool resetGun) {
  GameController* gc = GameController::instance(world());
  for (GunInfo* slot : {&primaryGun, &secondaryGun}) {
    if (slot->gunId.empty() || !gc) continue;
    if (Gun* t = gc->FindGun(slot->gunId)) slot->Refill(*t);
  }
  grenades = 1;
  flashbangs = 1;
  // Perk extras go to the local player alone; other soldiers keep one grenade and one flashbang.
  if (isPlayer) {
    if (perk == ToInt(Perk::ExtraFlashbang)) flashbangs = 3;
    if (perk == ToInt(Perk::ExtraGrenade)) grenades = 2;
    // The cast drops the fraction: a reserve of 45 becomes 67.5 and is stored as 67.
    if (perk == ToInt(Perk::ExtraAmmo))
      for (GunInfo* slot : {&primaryGun, &secondaryGun})
        slot->totalBullets = static_cast<std::int32_t>(static_cast<float>(slot->totalBullets) * 1.5f);
  }
  if (resetGun) {
    // saveAmmo is false because the old gun's counts would otherwise overwrite the slots refilled
    // above.
    ChangeWeapon(true, true, false, false);
    return;
  }
  if (!isPlayer || !gun) return;
  ShowAmmo(gun->isHMG);
  if (gun->GetGunId() == primaryGun.gunId)
    gun->SetAmmo(primaryGun.magBullets, primaryGun.totalBullets);
  else if (gun->GetGunId() == secondaryGun.gunId)
    gun->SetAmmo(secondaryGun.magBullets, secondaryGun.totalBullets);
}

void SoldierAnimator::ShowAmmo(bool isHMG) {
  PlayerHud* hud = world().Get<PlayerHud>();
  if (!hud) return;
  hud->UpdateAmmo(gun ? gun->magBullets : 0, gun ? gun->totalBullets : 0, grenades, flashbangs, isHMG);
}

void SoldierAnimator::UIUpdateAmmoDisplay() { ShowAmmo(false); }
void SoldierAnimator::RefreshAmmoDisplay() { ShowAmmo(false); }

// Gravity is switched on whenever the body is handed back to physics, whatever it was set to
// before.
void SoldierAnimator::SetKinematic(bool kinematic) {
  if (auto* body = gameObject().GetComponent<engine::RigidBody>()) {
    body->SetKinematic(kinematic);
    if (!kinematic) body->useGravity = true;
  }
}

void SoldierAnimator::Die() {
  squatting = reloading = boltReloading = running = aiming = false;
  isDead = true;
  if (deathDummyTemplate) {
    engine::World::CreationScope scope(world());
    if (engine::GameObject* dummy = deathDummyTemplate.Instantiate(world())) {
      dummy->transform().SetPositionAndRotation(transform().position(), transform().rotation());
      if (auto* body = dummy->GetComponent<DeathRagdoll>()) {
        // DeathRagdoll removes itself when its origin is missing or not dead, so this link and
        // isDead must both be set before its first update.
        body->origin = this;
        if (body->stomach) body->stomach->transform().Rotate({stomachRotation, 0, 0}, false);
        body->team = team;
        const bool juggernaut = juggernautHelmet && juggernautHelmet->activeSelf();
        if (body->juggernautHelmet) body->juggernautHelmet->SetActive(juggernaut);
        // A soldier without a normal helmet object still gets a dummy with its helmet shown.
        if (body->helmetMesh) body->helmetMesh->SetActive(!normalHelmetMesh || normalHelmetMesh->activeSelf());
        if (juggernaut) body->UpdateJuggernautMaterial(juggernautMaterial);
        if (!isPlayer && body->cameraHold) body->cameraHold->SetActive(false);
      }
    }
  }
  if (isPlayer) SetKinematic(true);
  // Hides the model's children rather than the model itself; RespawnRoutine shows them again.
  if (engine::GameObject* model = animatedModel.get())
    for (engine::Transform* c : model->transform().children()) c->gameObject().SetActive(false);
}

void SoldierAnimator::Respawn(engine::Vec3 spawnpoint, const std::string& gunId, std::int32_t attachmentId,
                              std::int32_t skin, bool changePosition, bool isServer, float delay) {
  StartRoutine(RespawnRoutine(spawnpoint, gunId, attachmentId, skin, changePosition, isServer, delay));
}

// The move happens before the delay and the revival after it, so a soldier waiting to respawn
// already lies at the new place with isDead still set. What follows the gun change concerns only
// the local player on a client.
engine::Routine SoldierAnimator::RespawnRoutine(engine::Vec3 spawnpoint, std::string gunId, std::int32_t attachmentId,
                                                std::int32_t skin, bool changePosition, bool isServer, float delay) {
  if (changePosition) {
    transform().SetPosition(spawnpoint);
    // A soldier comes back into play standing: speed gathered before (a
    // fall while the map was not loaded yet) would carry it through the floor.
    if (auto* body = gameObject().GetComponent<engine::RigidBody>()) body->SetVelocity(engine::Vec3(0));
    transform().Rotate({0, world().random().UniformFloat(-180, 180), 0}, true);
  }
  if (delay > 0) co_await engine::WaitSeconds{delay};
  leanDegrees = 0;
  leanDir = 0;
  isDead = aiming = reloading = meleeing = boltReloading = false;
  if (engine::GameObject* model = animatedModel.get())
    for (engine::Transform* c : model->transform().children()) c->gameObject().SetActive(true);
  ChangeWeapon(gunId, attachmentId, skin, true);
  if (isServer || !isPlayer) co_return;
  SetKinematic(false);
  if (playerAim) playerAim->Respawned();
  UIUpdateAmmoDisplay();
  // Refills the slots and asks for a forced change to the primary one, on top of the change by id
  // above.
  ResetAmmo(true);
}

// A mark where the soldier's minimap icon stands; the previous one goes
// shortly after. A world without a minimap shows none.
void SoldierAnimator::AddMinimapIcon() {
  PlayerHud* hud = world().Get<PlayerHud>();
  engine::GameObject* icon = minimapIcon.get();
  if (!hud || !icon) return;
  engine::GameObject* mark = hud->AddMinimapMark(icon->transform().position());
  if (!mark) return;
  // The old mark is touched only once a new one exists, so it stays when the HUD returns none.
  if (engine::GameObject* old = lastHostileMinimapIcon.get()) world().Destroy(*old, 0.05f);
  lastHostileMinimapIcon = mark;
}

void SoldierAnimator::SetBodyVisible(bool visible) {
  if (soldierMesh) soldierMesh->SetActive(visible);
}

}  // namespace game
