/*
 * Builds low-detail gun meshes and their attachments from boxes and tubes. Build gathers pieces
 * into two separate meshes by surface, then joins them as two submeshes, so each can be drawn with
 * its own material. MuzzleDistance ties the parts together: it sets where the barrel of the long
 * guns ends and where a suppressor begins. All sizes are in the gun's own space, with the grip
 * near the origin.
 */
#include "engine/render/GunModel.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Primitives.h"

namespace engine::render {

namespace {

// Collects pieces by surface while a gun is put together. The helpers take the target mesh as an
// argument, so pieces can be added in any order.
struct Parts {
  MeshData metal, furniture;
  // The box turns about its own centre before it is moved, so pitch does not shift the centre.
  // Positive degrees tip its top towards +Z.
  void Box(MeshData& into, const Vec3& centre, const Vec3& size, float pitch = 0) {
    Mat4 m = glm::translate(Mat4(1), centre) * glm::rotate(Mat4(1), glm::radians(pitch), Vec3(1, 0, 0));
    into.Append(Primitives::Box(size), m);
  }
  // A tube along +Z starting at z0.
  void Tube(MeshData& into, const Vec3& start, float radius, float length, int segments = 8) {
    // The quarter turn lays the cylinder's Y axis along +Z, and the shift by half the length puts
    // its near end at start. The launcher's tube starts at -0.5 and is 1.1 long, so it ends at
    // 0.6.
    Mat4 m = glm::translate(Mat4(1), start + Vec3(0, 0, length * 0.5f)) *
             glm::rotate(Mat4(1), glm::radians(90.0f), Vec3(1, 0, 0));
    into.Append(Primitives::Cylinder(radius, length, segments), m);
  }
};

}  // namespace

GunShape GunModel::ShapeFromName(std::string_view n) {
  struct Entry {
    std::string_view name;
    GunShape shape;
  };
  static const Entry kNames[] = {{"rifle", GunShape::Rifle},     {"carbine", GunShape::Carbine},
                                 {"pistol", GunShape::Pistol},   {"smg", GunShape::Smg},
                                 {"shotgun", GunShape::Shotgun}, {"sniper", GunShape::Sniper},
                                 {"machinegun", GunShape::MachineGun}, {"lmg", GunShape::MachineGun},
                                 {"launcher", GunShape::Launcher}, {"knife", GunShape::Knife}};
  // The match is exact, including case, so "Rifle" is found only through the fallback below.
  for (const Entry& e : kNames)
    if (e.name == n) return e.shape;
  return GunShape::Rifle;
}

// Build takes the barrel length of the long guns from here, but the knife, pistol and launcher
// have their sizes written out there. Changing one of those distances means changing its pieces by
// hand too.
float GunModel::MuzzleDistance(GunShape shape) {
  switch (shape) {
    case GunShape::Pistol: return 0.2f;
    case GunShape::Smg: return 0.38f;
    case GunShape::Carbine: return 0.5f;
    case GunShape::Shotgun: return 0.68f;
    case GunShape::Sniper: return 0.95f;
    case GunShape::MachineGun: return 0.8f;
    case GunShape::Launcher: return 0.6f;
    case GunShape::Knife: return 0.25f;
    case GunShape::Rifle: break;
  }
  return 0.65f;
}

MeshData GunModel::Attachment(int attachment, GunShape shape) {
  Parts p;
  const bool pistol = shape == GunShape::Pistol;
  // Height the sights are mounted at, a little lower on a pistol.
  const float top = pistol ? 0.09f : 0.1f;
  switch (attachment) {
    case 1:
      p.Box(p.metal, {0, top + 0.02f, pistol ? 0.04f : 0.06f}, {0.03f, 0.04f, 0.05f});
      break;
    case 2:
      p.Tube(p.metal, {0, top + 0.03f, pistol ? -0.02f : 0.0f}, 0.02f, pistol ? 0.12f : 0.18f);
      p.Box(p.metal, {0, top + 0.005f, pistol ? 0.04f : 0.09f}, {0.02f, 0.02f, 0.04f});
      break;
    case 3:
      // Starts where the barrel ends, so a pistol's suppressor runs from 0.2 to 0.32.
      // MuzzleDistance does not include this extra length.
      p.Tube(p.metal, {0, 0.06f, MuzzleDistance(shape)}, pistol ? 0.018f : 0.022f, pistol ? 0.12f : 0.16f);
      break;
    default: break;
  }
  return p.metal;
}

MeshData GunModel::Build(GunShape shape) {
  Parts p;
  const float muzzle = MuzzleDistance(shape);
  switch (shape) {
    case GunShape::Knife:
      p.Box(p.metal, {0, 0.02f, 0.15f}, {0.01f, 0.035f, 0.2f});
      p.Box(p.furniture, {0, 0, -0.01f}, {0.025f, 0.03f, 0.11f});
      break;
    case GunShape::Pistol:
      p.Box(p.metal, {0, 0.06f, 0.06f}, {0.03f, 0.035f, 0.2f});
      p.Box(p.furniture, {0, -0.02f, 0}, {0.028f, 0.1f, 0.04f}, -15);
      break;
    case GunShape::Launcher:
      p.Tube(p.metal, {0, 0.06f, -0.5f}, 0.055f, 1.1f, 10);
      p.Box(p.furniture, {0, -0.03f, 0}, {0.03f, 0.1f, 0.04f}, -10);
      p.Box(p.metal, {-0.06f, 0.13f, 0.05f}, {0.02f, 0.04f, 0.08f});
      break;
    // Every kind without a case of its own lands here, including any added to the enum later.
    default: {
      // Receiver, barrel to the muzzle, grip; then what sets each kind apart.
      const bool heavy = shape == GunShape::MachineGun;
      const float recv = shape == GunShape::Smg ? 0.22f : 0.32f;
      p.Box(p.metal, {0, 0.05f, 0.08f}, {heavy ? 0.07f : 0.05f, heavy ? 0.09f : 0.07f, recv});
      // Front face of the receiver, which is centred at 0.08. For a rifle that is 0.08 + 0.16 =
      // 0.24, leaving a barrel of 0.41 to reach the muzzle at 0.65.
      const float barrelStart = 0.08f + recv * 0.5f;
      const float barrelRadius = shape == GunShape::Shotgun ? 0.018f : (heavy ? 0.016f : 0.011f);
      p.Tube(p.metal, {0, 0.06f, barrelStart}, barrelRadius, muzzle - barrelStart);
      p.Box(p.furniture, {0, -0.03f, 0}, {0.035f, 0.1f, 0.045f}, -15);
      if (shape != GunShape::Smg) p.Box(p.furniture, {0, 0.03f, -0.2f}, {0.04f, 0.08f, 0.26f});  // stock
      if (shape == GunShape::Rifle || shape == GunShape::Carbine || shape == GunShape::Smg)
        p.Box(p.metal, {0, -0.04f, 0.14f}, {0.03f, 0.13f, 0.06f}, 15);  // curved magazine
      if (shape == GunShape::Rifle || shape == GunShape::Carbine || shape == GunShape::Shotgun)
        p.Box(p.furniture, {0, 0.04f, barrelStart + 0.12f}, {0.045f, 0.05f, 0.2f});  // handguard / pump
      if (shape == GunShape::Sniper) {
        p.Tube(p.metal, {0, 0.125f, 0.0f}, 0.022f, 0.26f);  // scope
        p.Box(p.metal, {0, -0.02f, 0.12f}, {0.03f, 0.06f, 0.06f});
      }
      if (heavy) {
        p.Box(p.metal, {0, -0.05f, 0.1f}, {0.1f, 0.1f, 0.1f});  // box magazine
        p.Box(p.metal, {0, -0.03f, muzzle - 0.12f}, {0.09f, 0.005f, 0.02f});  // bipod bar
      }
      break;
    }
  }
  MeshData out;
  // A submesh is one unbroken run of indices, so all the metal must be appended before the second
  // submesh begins.
  out.BeginSubmesh();
  out.Append(p.metal, Mat4(1));
  out.BeginSubmesh();
  out.Append(p.furniture, Mat4(1));
  return out;
}

}  // namespace engine::render
