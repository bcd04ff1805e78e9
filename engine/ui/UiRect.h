/*
 * A value type for layout, hit tests and clipping.
 */
#pragma once
// An axis-aligned rectangle in interface units, y up (origin bottom left).
#include <algorithm>

#include "engine/core/MathTypes.h"

namespace engine::ui {

struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width / 2, y + height / 2}; }
  // Half-open: the left and bottom edges count, the right and top do not, so a point on a shared
  // border hits one neighbour only.
  bool Contains(Vec2 p) const { return p.x >= x && p.x < xMax() && p.y >= y && p.y < yMax(); }
  UiRect Scaled(float s) const { return {x * s, y * s, width * s, height * s}; }
  UiRect Intersect(const UiRect& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    // Disjoint inputs give size 0, never negative: x spans 0-10 and 20-30 yield width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  bool operator==(const UiRect&) const = default;
};

}  // namespace engine::ui
