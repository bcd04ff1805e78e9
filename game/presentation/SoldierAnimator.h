#pragma once
// The presentation of every soldier on every machine: the gun in its hands
// and its two gun slots, the timed routines of weapon changes, the ammunition
// reset at spawn, death and respawn of the body, and its team. It drives the
// soldier's animation through named parameters. Nothing here draws: the
// headless server and the tests create the same objects.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/content/TemplateRef.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "engine/core/Routine.h"
#include "game/weapons/Gun.h"
#include "game/weapons/GunHolder.h"
#include "game/presentation/PresentationSounds.h"
#include "game/weapons/GunInfo.h"

namespace game {

class HMGProp;
class PlayerAim;

class SoldierAnimator : public engine::Component, public GunHolder {
 public:
  using ObjectRef = engine::Handle<engine::GameObject>;

  engine::anim::Animator* animator = nullptr;
  ObjectRef soldierMesh;
  ObjectRef normalHelmetMesh;
  std::string juggernautMaterial;
  ObjectRef juggernautHelmet;
  std::string arrowSprite, dotSprite;
  ObjectRef footstepSound;
  ObjectRef minimapIcon;
  engine::content::TemplateRef hostileMinimapTemplate;
  ObjectRef lastHostileMinimapIcon;
  ObjectRef playerPhysicalCollider;
  ObjectRef stomach;
  ObjectRef cameraHold;
  ObjectRef hips;
  ObjectRef knife;
  ObjectRef knifeSound;
  ObjectRef gunAnchor;
  Gun* gun = nullptr;
  ObjectRef leftIKTarget, leftIKHint, rightIKTarget, rightIKHint;
  ObjectRef hitSound;
  engine::content::TemplateRef deathDummyTemplate;
  ObjectRef heldGrenade, heldFlashbang;
  float walkAnimationSpeed = 0;
  bool running = false, aiming = false, squatting = false;
  bool climbing = false;  // on a ladder (the local player's controller sets it)
  float stomachRotation = 0;
  float shootTimer = 0;
  float currentRecoil = 0;
  float cameraRecoil = 0;
  float currentZRecoil = 0;
  bool isDead = false;
  std::int32_t grenades = 1, flashbangs = 1;
  GunInfo primaryGun, secondaryGun;
  engine::Handle<HMGProp> occupiedHMG;
  bool isPlayer = false;
  float originalMinimapScale = 1.2f;
  std::int32_t team = 0;
  bool isJuggernaut = false;
  bool changingWeapon = false;
  std::int32_t gunClass = 0;
  float leanDegrees = 0;
  std::int32_t leanDir = 0;
  std::int32_t perk = 0;
  bool meleeing = false, grenading = false, reloading = false;
  engine::RoutineId reloadRoutine;
  bool boltReloading = false;
  bool addingRecoil = false;

  // The object whose children make up the visible body (hidden at death and
  // while seated in a vehicle).
  ObjectRef animatedModel;
  // The local player's controller (set by it); nullptr for everyone else.
  PlayerAim* playerAim = nullptr;
  // The look the view applies: the material of body slots 1 to 3 and of the
  // helmet (team materials by name, or the juggernaut's).
  std::string bodyMaterial, helmetMaterial;

  static constexpr float kSlotChangeDelay = 0.3f;
  static constexpr float kRunningChangeDelay = 0.6f;
  static constexpr std::int32_t kByIdReserve = 1000;
  static constexpr std::int32_t kMountedMagazine = 999;

  // A shell-by-shell reload moves one cartridge this often.
  static constexpr float kShellLoadTime = 0.78f;

  // Recoil decay and limits, lean, the fall-off of other soldiers' sounds.
  static constexpr float kPitchLimit = 45;
  static constexpr float kLeanLimit = 30;
  static constexpr float kLeanSpeed = 120;
  static constexpr float kKickTime = 0.05f;
  static constexpr float kMuzzleTime = 0.05f;
  static constexpr float kShotRange = 200;
  static constexpr float kFootstepRange = 10;

  void OnStart() override;
  // Minimap colouring, shot timer, recoil decay, lean and the animation
  // parameters, every frame.
  void OnUpdate() override;
  void OnDestroy() override;

  // The local player's soldier of a world, or nullptr (a dedicated server).
  static SoldierAnimator* Local(engine::World& world);

  bool AnimationInProgress(bool ignoreReloading, bool ignoreMelee, bool ignoreChangeWeapon,
                           bool ignoreGrenading) const;
  void ChangeWeapon(bool isPrimary, bool forceChange, bool saveAmmo, bool isHMG);
  void ChangeWeapon(const std::string& gunId, std::int32_t attachment, std::int32_t skin, bool forceChange);
  // A literal gun id would otherwise convert to bool and pick the slot change.
  void ChangeWeapon(const char* gunId, std::int32_t attachment, std::int32_t skin, bool forceChange) {
    ChangeWeapon(std::string(gunId), attachment, skin, forceChange);
  }
  bool CanChangeToWeapon(bool isPrimary) const;
  void MenuChangeWeapon(const std::string& gunId);
  void SetupWeapon(Gun& newGun);
  void SalvageIKTransforms();
  void ResetFOV();
  void StopReload() override;
  bool GetReloading() const { return reloading; }
  void SetReloading(bool r) { reloading = r; }
  void ResetAmmo(bool resetGun);
  void UIUpdateAmmoDisplay();
  void Die();
  void Respawn(engine::Vec3 spawnpoint, const std::string& gunId, std::int32_t attachmentId, std::int32_t skin,
               bool changePosition, bool isServer, float delay);
  void SetClass(std::int32_t c) { gunClass = c; }
  void AddAttachment(Gun& g, std::int32_t attachmentId) { g.SetAttachment(attachmentId, this); }
  void AddSkin(Gun& g, std::int32_t skinId) { g.SetSkin(skinId); }
  void SetTeam(std::int32_t newTeam);
  void UpdateTeam(bool setMinimap);
  // A temporary enemy mark on the minimap (the minimap's own rule).
  void AddMinimapIcon();
  void SetBodyVisible(bool visible);
  // Weapon handling shown for a soldier: melee, throws, a shot, a reload.
  void MeleeAttack();
  void GrenadeAttack();
  void FlashbangAttack();
  void ShootBullet(bool isLocalBot);
  void Reload(bool soundOn, bool boltReload);
  void SetPlayerCameraLayers();
  void Lean(bool isRight);
  void StopLean() { leanDir = 0; }
  void UpdateStomachRotation();
  void NormalizeRecoil();
  void AddRecoil(float recoil, float cameraKick, float zRecoil, bool clearRecoil);
  void DisplayMuzzle();
  // Pitch and volume factors of a sound by the distance between the two.
  static float CalculatePitchDropoff(const engine::Vec3& self, const engine::Vec3& source);
  static float CalculateVolumeDropoff(const engine::Vec3& self, const engine::Vec3& source);
  void PlayFootsteps(float volumeModifier);
  void SetJuggernaut();
  void UpdateJuggernautMaterial(const std::string& material);
  void UpdateMinimaps();
  std::string GetTeamMaterial(std::int32_t t) const { return TeamMaterial(world(), t); }
  // The registry's team material of a team number (team mod the list length).
  static std::string TeamMaterial(engine::World& world, std::int32_t team);

  engine::anim::Animator* GetAnimator() const { return animator; }
  bool GetChangingWeapon() const { return changingWeapon; }
  bool GetIsDead() const { return isDead; }
  bool GetMeleeing() const { return meleeing; }
  bool GetGrenading() const { return grenading; }
  std::int32_t GetGrenades() const { return grenades; }
  std::int32_t GetFlashbangs() const { return flashbangs; }
  engine::GameObject* GetHeldGrenade() const { return heldGrenade.get(); }
  engine::GameObject* GetHeldFlashbang() const { return heldFlashbang.get(); }
  float GetZRecoil() const { return currentZRecoil; }
  float GetCameraRecoil() const { return cameraRecoil; }

  // GunHolder.
  void SetAnimationBool(std::string_view name, bool value) override;
  Gun* HeldGun() const override { return gun; }
  bool HolderIsDead() const override { return isDead; }
  bool HolderIsLocalPlayer() const override { return isPlayer; }
  void RefreshAmmoDisplay() override;

 private:
  engine::Routine SlotChange(bool isPrimary, bool forceChange, bool saveAmmo, bool isHMG);
  // A magazine reload or a bolt cycle, timed as the gun says.
  engine::Routine ReloadTimeout(bool soundOn, bool boltReload);
  engine::Routine ChangeById(std::string gunId, std::int32_t attachment, std::int32_t skin, bool forceChange);
  engine::Routine RespawnRoutine(engine::Vec3 spawnpoint, std::string gunId, std::int32_t attachmentId,
                                 std::int32_t skin, bool changePosition, bool isServer, float delay);
  // Destroys the held gun and creates gunId under the gun anchor; nullptr
  // (logged) when the id is not in the catalog.
  Gun* ReplaceHeldGun(const std::string& gunId);
  // Binds the first free emplacement within reach; false when there is none.
  bool OccupyNearestEmplacement();
  void ReleaseEmplacement();
  void SetInteger(std::string_view name, int value);
  void Play(std::string_view state);
  void ShowAmmo(bool isHMG);
  void SetKinematic(bool kinematic);
  engine::Routine MeleeTimeout();
  engine::Routine GrenadeTimeout(bool isFlashbang);
  engine::Routine RecoilRoutine(float recoil, float cameraKick, float zRecoil, bool clearRecoil);
  engine::Routine MuzzleRoutine();
  void PlayShotSound();
  void PlaceImpactMarks();
  void PlaySound(engine::GameObject* at, SoundKind kind, float volume, float pitch, int priority,
                 std::string surface = "");
  // What the soldier stands on, for its footsteps.
  std::string GroundSurface() const;
  void SetShown(const ObjectRef& o, bool shown);
  bool ScopeOverlay() const;

  engine::Vec3 cameraHoldRest_{0};
  // The parameters set every frame, by index, resolved for this controller.
  struct FrameParameters {
    const void* controller = nullptr;
    int running = -1, walkSpeed = -1, aiming = -1, squatting = -1, climbing = -1;
  };
  FrameParameters frameParameters_;
};

}  // namespace game
