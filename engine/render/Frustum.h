#pragma once
// The six planes of a view volume, for culling boxes.
#include <array>

#include "engine/core/MathTypes.h"
#include "engine/render/Bounds.h"

namespace engine::render {

class Frustum {
 public:
  // From a combined projection * view matrix (GL clip conventions).
  explicit Frustum(const Mat4& viewProjection);
  // False only when the box lies wholly outside one plane.
  bool Intersects(const Bounds& b) const;

 private:
  std::array<Vec4, 6> planes_;  // inside where dot(plane.xyz, p) + plane.w >= 0
};

}  // namespace engine::render
