#pragma once
// Gun shapes built from boxes and cylinders, so each kind reads at a glance:
// barrel length, magazine, stock, scope. The muzzle points along +Z from a
// grip at the origin. Submesh 0 is metal, 1 is the furniture (stock, grip).
#include <string_view>

#include "engine/render/MeshData.h"

namespace engine::render {

enum class GunShape { Rifle, Carbine, Pistol, Smg, Shotgun, Sniper, MachineGun, Launcher, Knife };

class GunModel {
 public:
  static MeshData Build(GunShape shape);
  // Shape for a name such as "rifle" or "sniper"; Rifle when unknown.
  static GunShape ShapeFromName(std::string_view name);
  // Distance from the grip to the muzzle along +Z (where flashes go).
  static float MuzzleDistance(GunShape shape);
  // An attachment for a gun of that shape, in the gun's space, all metal:
  // 1 a red-dot sight, 2 a magnified scope, 3 a suppressor on the muzzle.
  // Empty for other numbers.
  static MeshData Attachment(int attachment, GunShape shape);
};

}  // namespace engine::render
