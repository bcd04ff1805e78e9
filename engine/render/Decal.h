#pragma once
// A mark on a surface (bullet hole, scorch): a flat sprite whose object's
// forward axis points into the surface. Place it with Decal::Place. Without a
// sprite of its own it draws a bullet hole.
#include "engine/render/SpriteRenderer.h"

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace engine::render {

class Decal : public SpriteRenderer {
 public:
  Decal();
  // Creates a decal object at a hit point on a surface with the given
  // outward normal; it removes itself after `lifetime` seconds (0 keeps it).
  static GameObject& Place(World& world, const Vec3& point, const Vec3& normal, float size,
                           const Vec4& colour, float lifetime);
};

}  // namespace engine::render
