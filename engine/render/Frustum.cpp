#include "engine/render/Frustum.h"

namespace engine::render {

Frustum::Frustum(const Mat4& m) {
  // Rows of the matrix combine into the clip planes (Gribb and Hartmann).
  auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  planes_ = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
             row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  for (Vec4& p : planes_) p /= glm::length(Vec3(p));
}

bool Frustum::Intersects(const Bounds& b) const {
  if (!b.valid()) return false;
  for (const Vec4& p : planes_) {
    // The box corner farthest along the plane's normal.
    Vec3 v{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
    if (glm::dot(Vec3(p), v) + p.w < 0) return false;
  }
  return true;
}

}  // namespace engine::render
