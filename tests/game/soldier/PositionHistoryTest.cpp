#include <gtest/gtest.h>

#include "engine/core/Random.h"
#include "game/soldier/PositionHistory.h"

using game::PositionHistory;

// The box a shot tests first must hold every sample the history still
// has, while samples come and drop out, and after it is cleared.
TEST(PositionHistory, TheBoundsHoldEverySampleKept) {
  PositionHistory h;
  engine::Random r(5);
  engine::Vec3 at{0};
  for (int i = 0; i < 200; ++i) {
    if (i == 120) h.clear();
    // A walk with jumps, so that samples far off come and then drop out.
    at += engine::Vec3(r.UniformFloat(-1, 1), 0, r.UniformFloat(-1, 1)) * (i % 37 == 0 ? 40.0f : 1.0f);
    h.push_back({i * 0.016, at});
    engine::Vec3 lo, hi;
    h.Bounds(&lo, &hi);
    for (std::size_t k = 0; k < h.size(); ++k) {
      const engine::Vec3 p = h[k].position;
      ASSERT_TRUE(p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z)
          << "push " << i << ", sample " << k;
    }
  }
}
