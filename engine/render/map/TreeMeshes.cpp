/*
 * Builds a tree from primitives in two separate meshes, bark and leaves, and joins them at the end
 * as two submeshes. The name picks the shape, and sizes are largely fractions of height, so
 * proportions hold when a tree is scaled. The coarse form uses fewer sides and fewer parts.
 */
#include "engine/render/map/TreeMeshes.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Primitives.h"

namespace engine::render {

namespace {

// A vertex is scaled first, then rolled about Z, pitched about X, turned about Y and moved last,
// the reverse of the order written here.
Mat4 Place(const Vec3& p, const Vec3& euler = Vec3(0), const Vec3& scale = Vec3(1)) {
  Mat4 m = glm::translate(Mat4(1), p);
  m = glm::rotate(m, glm::radians(euler.y), Vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(euler.x), Vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(euler.z), Vec3(0, 0, 1));
  return glm::scale(m, scale);
}

// Build sets this before its first Trunk call and Trunk reads it, so two Builds must not run at
// the same time.
int g_segments = 6;  // trunk sides for the mesh being built

void Trunk(MeshData& bark, float height, float radius, float lean = 0) {
  bark.Append(Primitives::Cylinder(radius, height, g_segments), Place({0, height * 0.5f, 0}, {lean, 0, 0}));
}

MeshData Ball(float r, bool coarse) { return coarse ? Primitives::Sphere(r, 6, 3) : Primitives::Sphere(r, 8, 5); }

}  // namespace

MeshData TreeMeshes::Build(std::string_view name, float height, float radius, bool coarse) {
  MeshData bark, leaves;
  g_segments = coarse ? 4 : 6;
  if (name == "PalmTree") {
    // A slim leaning trunk and a crown of drooping fronds.
    Trunk(bark, height, radius * 0.7f, 4);
    const Vec3 top{0, height * 0.98f, height * 0.07f};
    const int fronds = coarse ? 4 : 7;
    for (int i = 0; i < fronds; ++i) {
      float yaw = i * 360.0f / fronds;
      MeshData frond = Primitives::Box({0.5f, 0.06f, height * 0.38f});
      // The frond is pushed out along its own Z before the 25 degree pitch, which takes +Z
      // downwards, so it droops from the crown. The yaw spreads seven fronds about 51 degrees
      // apart.
      leaves.Append(frond, Place(top, {25, yaw, 0}) * glm::translate(Mat4(1), Vec3(0, 0, height * 0.17f)));
    }
    if (!coarse) leaves.Append(Primitives::Sphere(0.4f, 6, 4), Place(top));
  } else if (name == "DeadTree") {
    Trunk(bark, height, radius);
    for (int i = 0; i < (coarse ? 2 : 4); ++i) {
      float yaw = i * 97.0f, y = height * (0.45f + 0.13f * i);
      // Moving the branch up by half its length, 0.2 of 0.4 heights, puts its lower end at the
      // trunk before it is tipped by 55 degrees.
      bark.Append(Primitives::Cylinder(radius * 0.4f, height * 0.4f, 5),
                  Place({0, y, 0}, {0, yaw, 55}) * glm::translate(Mat4(1), Vec3(0, height * 0.2f, 0)));
    }
  } else if (name == "Bush") {
    leaves.Append(Ball(height * 0.55f, coarse), Place({0, height * 0.4f, 0}, {0, 0, 0}, {1.2f, 0.8f, 1.1f}));
    if (!coarse) leaves.Append(Ball(height * 0.4f, coarse), Place({height * 0.35f, height * 0.35f, 0.1f}));
  } else if (name == "OakTree" || name == "JungleTree") {
    const bool jungle = name == "JungleTree";
    Trunk(bark, height * 0.65f, radius);
    const float r = height * (jungle ? 0.26f : 0.3f);
    if (coarse) {
      leaves.Append(Ball(r * 1.15f, true), Place({0, height * 0.72f, 0}, {0, 0, 0}, {1, jungle ? 0.7f : 0.9f, 1}));
    } else {
      leaves.Append(Ball(r, false), Place({0, height * 0.72f, 0}, {0, 0, 0}, {1, jungle ? 0.6f : 0.85f, 1}));
      leaves.Append(Ball(r * 0.7f, false), Place({r * 0.6f, height * 0.62f, r * 0.2f}));
      leaves.Append(Ball(r * 0.65f, false), Place({-r * 0.5f, height * 0.66f, -r * 0.4f}));
      if (jungle) leaves.Append(Ball(r * 0.8f, false), Place({0, height * 0.9f, 0}, {0, 0, 0}, {1, 0.5f, 1}));
    }
  } else {
    Trunk(bark, height * 0.3f, radius);
    for (int i = 0; i < (coarse ? 2 : 3); ++i) {
      // Tiers rise by 0.22 of the height while each cone is 0.38 tall, so they overlap.
      float r = height * (0.3f - 0.07f * i), y = height * (0.25f + 0.22f * i);
      leaves.Append(Primitives::Cone(r, height * 0.38f, coarse ? 5 : 8), Place({0, y, 0}));
    }
  }
  MeshData out;
  // Both submeshes are begun even when a Bush leaves bark empty, so leaves stay at index 1.
  out.BeginSubmesh();
  out.Append(bark, Mat4(1));
  out.BeginSubmesh();
  out.Append(leaves, Mat4(1));
  return out;
}

}  // namespace engine::render
