#pragma once
// A path over the navigation mesh as the corners to walk through.
#include <vector>

#include "engine/core/MathTypes.h"

namespace engine {

enum class NavPathStatus {
  Complete,  // reaches the end point
  Partial,   // ends at the reachable point closest to the end
  Invalid,   // start or end is off the mesh
};

struct NavPath {
  NavPathStatus status = NavPathStatus::Invalid;
  std::vector<Vec3> corners;  // start first, end last

  float Length() const {
    float l = 0;
    for (size_t i = 1; i < corners.size(); ++i) l += glm::length(corners[i] - corners[i - 1]);
    return l;
  }
};

}  // namespace engine
