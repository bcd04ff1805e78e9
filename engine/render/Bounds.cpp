#include "engine/render/Bounds.h"

#include <cmath>

namespace engine::render {

Bounds Bounds::Transformed(const Mat4& m) const {
  if (!valid()) return *this;
  // Centre moves with m; the half-extents grow by the absolute matrix.
  const Vec3 c = Vec3(m * Vec4(center(), 1));
  const Vec3 e = extents();
  Vec3 r{0};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) r[i] += std::fabs(m[j][i]) * e[j];
  Bounds out;
  out.min = c - r;
  out.max = c + r;
  return out;
}

}  // namespace engine::render
