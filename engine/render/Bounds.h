#pragma once
// Axis-aligned box, for culling and shadow fitting.
#include <limits>

#include "engine/core/MathTypes.h"

namespace engine::render {

struct Bounds {
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{-std::numeric_limits<float>::max()};

  bool valid() const { return min.x <= max.x; }
  Vec3 center() const { return (min + max) * 0.5f; }
  Vec3 extents() const { return (max - min) * 0.5f; }
  void Encapsulate(const Vec3& p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    if (!b.valid()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  // The box around this box after transforming it by m.
  Bounds Transformed(const Mat4& m) const;
};

}  // namespace engine::render
