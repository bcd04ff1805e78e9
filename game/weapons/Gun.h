#pragma once
// A gun model's record. The template in the registry is the read-only source
// of the gun's statistics; an instance in a soldier's hands also carries its
// ammunition, the fitted attachment and the shown skin.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MathTypes.h"
#include "game/weapons/Camo.h"
#include "game/weapons/GunStats.h"
#include "game/world/types/Attachment.h"
#include "game/world/types/Perk.h"
#include "game/world/types/Skin.h"

namespace game {

class GunHolder;

// The statistics (GunStats) are author fields set on the template.
class Gun : public engine::Component, public GunStats {
 public:
  using Attachment = game::Attachment;
  using Skin = game::Skin;
  using Perk = game::Perk;

  using ObjectRef = engine::Handle<engine::GameObject>;

  // Author fields (set on the template; copied into every instance).
  std::vector<std::string> muzzleSprites;
  std::vector<std::string> sizeMuzzleSprites;
  ObjectRef muzzleRenderer;
  ObjectRef sizeMuzzleRenderer;
  ObjectRef gunSound;
  ObjectRef reloadSound;
  ObjectRef reloadBoltSound;  // may be absent
  ObjectRef raycastAnchor;
  ObjectRef scopeRenderer;  // also state: replaced by acogScopeRenderer
  std::vector<Camo> skins;
  std::string gunAnimationController;  // name of the animation override set
  ObjectRef regularSights;
  ObjectRef redDot;
  ObjectRef acog;
  ObjectRef acogScopeRenderer;
  ObjectRef suppressor;
  std::string gunId;

  // State of an instance.
  std::int32_t totalBullets = 0;
  std::int32_t magBullets = 0;
  bool boltLoaded = false;
  engine::Vec3 originalFlashLocation{0};
  std::int32_t currentAttachment = 0;
  std::int32_t currentSkin = 0;

  // Every gun instance in a soldier's hands has this object name.
  static constexpr const char* kInstanceName = "M16";
  static constexpr float kSuppressorFlashOffset = 0.2f;
  // Aim zoom while the ACOG is fitted.
  static constexpr float kAcogAimMultiplier = 1.5f;

  void OnCreate() override;
  void OnEnable() override;

  const std::string& GetGunId() const { return gunId; }
  std::int32_t GetDamage() const { return damage; }
  std::int32_t GetMagSize() const { return magSize; }
  std::int32_t GetMaxBullets() const { return maxBullets; }
  float GetShootSpeed() const { return shootSpeed; }
  float GetRecoil() const { return recoil; }
  float GetCameraRecoil() const { return cameraRecoil; }
  float GetZRecoil() const { return zRecoil; }
  float GetReloadTime() const { return reloadTime; }
  float GetBoltReloadTime() const { return boltReloadTime; }
  float GetDetectionRange() const { return maxDetectionRange; }
  bool GetFullAuto() const { return fullAuto; }
  bool GetThreeRoundBurst() const { return threeRoundBurst; }
  bool GetIsPistol() const { return isPistol; }
  bool GetIsHMG() const { return isHMG; }
  bool GetIsShotgunReload() const { return isShotgunReload; }
  bool GetScoped() const { return scoped; }
  bool GetBoltAction() const { return boltAction; }
  bool GetHasAutoBoltAnimation() const { return hasAutoBoltAnimation; }
  std::int32_t GetCurrentAttachment() const { return currentAttachment; }
  std::int32_t GetCurrentSkin() const { return currentSkin; }

  bool GetIsShotgun() const { return shotgunScatterBullets > 1; }
  // Rays cast per shot.
  std::int32_t GetShotgunBullets() const { return shotgunScatterBullets == 0 ? 1 : shotgunScatterBullets; }
  float GetAimMultiplier() const;

  bool HasAttachment(std::int32_t a) const;
  bool AttachmentIsOn(std::int32_t a) const;
  void SetAttachment(std::int32_t a) { SetAttachment(a, nullptr); }
  // The holder, when given, receives the "isRedDot" and "isACOG" flags.
  void SetAttachment(std::int32_t a, GunHolder* holder);
  bool HasSkin(std::int32_t s) const;
  bool SkinIsOn(std::int32_t s) const;
  void SetSkin(std::int32_t s);
  void ResetRaycastRotation();
  void EnableScopeRenderer();

  // Ammunition rules.
  // A reload may start only with room in the magazine and a reserve left.
  bool CanStartReload() const { return magBullets < magSize && totalBullets > 0; }
  // A completed magazine reload; chambers a cartridge.
  void CompleteMagazineReload();
  // One cartridge of a shell-by-shell reload moves from reserve to magazine.
  void LoadOneShell();
  // A shot: one cartridge per trigger pull (never for the mounted gun).
  void ConsumeShot();
  // Gives the instance its ammunition (a slot's, or by-id defaults).
  void SetAmmo(std::int32_t magazine, std::int32_t reserve);

  // The refill arithmetic of a magazine reload, on plain numbers.
  static void MagazineReload(std::int32_t magSize, std::int32_t& magBullets, std::int32_t& totalBullets);

 private:
  bool activatedOnce_ = false;
};

}  // namespace game
