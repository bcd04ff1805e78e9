#pragma once
// A gun template as read from content/guns/<id>.json: the gun's statistics,
// the skins and attachments it offers and where its parts sit on the model.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/MathTypes.h"
#include "game/weapons/GunStats.h"

namespace game {

struct GunDefinition : GunStats {
  std::string file;
  std::string gunId;
  std::string displayName;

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

  // A mounted gun's turning limits (degrees) and where the mounted
  // player's camera sits, in the gun's space (the "mount" record).
  float maxHorizontalRotation = 45;
  float maxPitch = 15;
  engine::Vec3 mountCamera{0};
};

}  // namespace game
