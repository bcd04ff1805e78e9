#include <gtest/gtest.h>

#include "engine/net/TransformBuffer.h"

using namespace engine;
using namespace engine::net;

namespace {
Pose At(float x, float yaw = 0, float pitch = 0) {
  Pose p;
  p.position = Vec3(x, 0, 0);
  p.rotation = math::Euler(0, yaw, 0);
  p.pitch = pitch;
  return p;
}
}  // namespace

TEST(TransformBuffer, InterpolatesHoldsAndSnapsOnTeleports) {
  TransformBuffer b;
  b.Add(1.0, At(0, 0, -10));
  b.Add(1.2, At(2, 40, 10));  // added before the late one below
  b.Add(1.1, At(1, 20, 0));   // arrived late: goes in its place
  b.Add(1.1, At(50));         // a duplicate stamp is ignored
  b.Add(1.3, At(500));        // 498 m in 0.1 s: a respawn
  struct Case {
    double time;
    float x, yaw, pitch;
  };
  const Case cases[] = {
      {0.5, 0, 0, -10},    // before the oldest: the oldest
      {1.05, 0.5f, 10, -5},
      {1.15, 1.5f, 30, 5},
      {1.25, 500, 0, 0},   // no streak towards the respawn point
      {9.0, 500, 0, 0},    // past the newest: held
  };
  for (const Case& c : cases) {
    const Pose p = b.Sample(c.time);
    EXPECT_NEAR(p.position.x, c.x, 1e-4f) << c.time;
    EXPECT_NEAR(math::DeltaAngle(math::EulerAngles(p.rotation).y, c.yaw), 0, 0.01f) << c.time;
    EXPECT_NEAR(p.pitch, c.pitch, 1e-4f) << c.time;
  }
  for (int i = 0; i < 100; ++i) b.Add(2.0 + i, At(0));
  EXPECT_EQ(b.size(), TransformBuffer::kCapacity);
}
