#include "engine/render/Decal.h"

#include <cmath>

#include "engine/core/World.h"

namespace engine::render {

Decal::Decal() {
  mode = SpriteMode::Flat;
  depthBias = 0.02f;
}

GameObject& Decal::Place(World& world, const Vec3& point, const Vec3& normal, float size,
                         const Vec4& colour, float lifetime) {
  GameObject& obj = world.CreateObject("Decal");
  Vec3 n = math::Normalized(normal);
  if (glm::length(n) == 0) n = math::kUp;
  // Any up that is not parallel to the normal; a floor mark keeps world forward.
  Vec3 up = std::fabs(n.y) > 0.99f ? math::kForward : math::kUp;
  obj.transform().SetPositionAndRotation(point + n * 0.005f, math::LookRotation(-n, up));
  Decal& d = obj.AddComponent<Decal>();
  d.size = Vec2(size);
  d.colour = colour;
  if (lifetime > 0) world.Destroy(obj, lifetime);
  return obj;
}

}  // namespace engine::render
