/*
 * Answers height, slope and bounds queries on a square grid of terrain samples. Sample blends four
 * neighbours read through At, which clamps the indices, and Normal takes differences of Sample. A
 * grid that isn't filled reads as flat ground.
 */
#include "engine/content/Heightfield.h"

#include <algorithm>
#include <cmath>

namespace engine::content {

float Heightfield::At(int i, int j) const {
  if (empty()) return 0;
  i = std::clamp(i, 0, resolution - 1);
  j = std::clamp(j, 0, resolution - 1);
  return heights[static_cast<size_t>(j) * resolution + i];
}

float Heightfield::Sample(float x, float z) const {
  // A NaN would pass through the clamps below and make the casts to int undefined.
  if (empty() || !std::isfinite(x) || !std::isfinite(z)) return origin.y;
  const float maxIndex = static_cast<float>(resolution - 1);
  const float fx = std::clamp((x - origin.x) / spacingX(), 0.0f, maxIndex);
  const float fz = std::clamp((z - origin.z) / spacingZ(), 0.0f, maxIndex);
  // Stopping at resolution - 2 keeps i + 1 on the grid: with 5 samples, fx = 4 gives i = 3 and tx
  // = 1, exactly the last sample.
  const int i = std::min(static_cast<int>(fx), resolution - 2);
  const int j = std::min(static_cast<int>(fz), resolution - 2);
  const float tx = fx - static_cast<float>(i);
  const float tz = fz - static_cast<float>(j);
  const float h00 = At(i, j), h10 = At(i + 1, j), h01 = At(i, j + 1), h11 = At(i + 1, j + 1);
  const float h0 = h00 + (h10 - h00) * tx;
  const float h1 = h01 + (h11 - h01) * tx;
  return origin.y + h0 + (h1 - h0) * tz;
}

Vec3 Heightfield::Normal(float x, float z) const {
  if (empty()) return math::kUp;
  const float dx = spacingX(), dz = spacingZ();
  const float hx = Sample(x + dx, z) - Sample(x - dx, z);
  const float hz = Sample(x, z + dz) - Sample(x, z - dz);
  // Ground rising 1 m per metre along x gives (-1, 1, 0) before normalising.
  return glm::normalize(Vec3(-hx / (2 * dx), 1.0f, -hz / (2 * dz)));
}

bool Heightfield::Contains(float x, float z) const {
  return x >= origin.x && x <= origin.x + size.x && z >= origin.z && z <= origin.z + size.y;
}

float Heightfield::MinHeight() const {
  if (empty()) return origin.y;
  return origin.y + *std::min_element(heights.begin(), heights.end());
}

float Heightfield::MaxHeight() const {
  if (empty()) return origin.y;
  return origin.y + *std::max_element(heights.begin(), heights.end());
}

}  // namespace engine::content
