#pragma once
// A gun template as read from content/guns/<id>.json: the gun's statistics,
// the skins and attachments it offers and where its parts sit on the model.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"

namespace game {

struct GunDefinition {
  std::string file;
  std::string gunId;
  std::string displayName;
  std::int32_t unlockLevel = 0;
  std::int32_t gunPrice = 0;
  std::int32_t gunCategory = 0;
  bool fullAuto = false;
  bool threeRoundBurst = false;
  bool isPistol = false;
  bool isHMG = false;
  bool isShotgunReload = false;
  bool scoped = false;
  bool boltAction = false;
  bool hasAutoBoltAnimation = false;
  std::int32_t maxBullets = 0;
  std::int32_t magSize = 0;
  std::int32_t shotgunScatterBullets = 0;
  float aimMultiplier = 1;
  float shootSpeed = 0.1f;
  float recoil = 0;
  float cameraRecoil = 0;
  float zRecoil = 0;
  std::int32_t damage = 0;
  float reloadTime = 0;
  float boltReloadTime = 0;
  float maxDetectionRange = 0;

  std::vector<std::int32_t> skins;        // Skin values offered, the default (0) first
  std::vector<std::int32_t> attachments;  // Attachment values accepted (1..3)
  std::string animationSet;
  std::vector<std::string> muzzleSprites;
  std::vector<std::string> sizeMuzzleSprites;
  std::string gunSound, reloadSound, reloadBoltSound;

  // Part positions in the gun model's own space (metres).
  engine::Vec3 localPosition{0};  // under the soldier's gun anchor
  engine::Vec3 raycastAnchor{0};
  engine::Vec3 muzzle{0};
  engine::Vec3 sights{0};
  engine::Vec3 suppressorPosition{0};
};

}  // namespace game
