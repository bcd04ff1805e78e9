#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/net/TransformCodec.h"

using namespace engine;
using namespace engine::net;

namespace {
TransformSample RoundTrip(const TransformSample& s, std::size_t* bytes = nullptr) {
  NetWriter w;
  TransformCodec::Write(w, s);
  if (bytes) *bytes = w.size();
  NetReader r(w.bytes());
  TransformSample out;
  EXPECT_TRUE(TransformCodec::Read(r, out));
  return out;
}
}  // namespace

TEST(TransformCodec, SoldierRoundTripsWithinItsStepsInElevenBytes) {
  struct Case {
    Vec3 position;
    float yaw, pitch;
    Vec3 expectPosition;
    float expectYaw, expectPitch;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {{12.34f, -5.5f, 800.01f}, 45.0f, -30.0f, {12.34f, -5.5f, 800.01f}, 45.0f, -30.0f},
      {{0, 0, 0}, -90.0f, 89.0f, {0, 0, 0}, 270.0f, 89.0f},        // negative yaw wraps
      {{0, 0, 0}, 359.99f, 0.0f, {0, 0, 0}, 0.0f, 0.0f},           // 360 is 0
      {{5000, 900, -5000}, 0, 120, {2048, 512, -2048}, 0, 90},     // clamped to the map
      {{nan, 1, 1}, nan, nan, {0, 1, 1}, 0, 0},                    // never NaN on the wire
  };
  for (const Case& c : cases) {
    TransformSample s;
    s.id = 200;
    s.position = c.position;
    s.yaw = c.yaw;
    s.pitch = c.pitch;
    std::size_t bytes = 0;
    const TransformSample out = RoundTrip(s, &bytes);
    EXPECT_EQ(bytes, 11u);
    EXPECT_EQ(out.id, 200u);
    EXPECT_TRUE(out.yawPitch);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(out.position[i], c.expectPosition[i], 0.01f) << c.position[i];
    EXPECT_NEAR(math::DeltaAngle(out.yaw, c.expectYaw), 0, 0.1f) << c.yaw;
    EXPECT_NEAR(out.pitch, c.expectPitch, 0.2f) << c.pitch;
  }
}

TEST(TransformCodec, FullRotationAndLargeIdsRoundTrip) {
  const Quat rotations[] = {math::Identity(), math::Euler(10, 200, -35), math::Euler(-89, 0, 179),
                            Quat(-1, 0, 0, 0)};
  const NetId ids[] = {1, 4000, 60000, 0xFFFFFFF0u};
  for (NetId id : ids)
    for (const Quat& q : rotations) {
      TransformSample s;
      s.id = id;
      s.yawPitch = false;
      s.rotation = q;
      const TransformSample out = RoundTrip(s);
      EXPECT_EQ(out.id, id);
      EXPECT_FALSE(out.yawPitch);
      EXPECT_LT(math::Angle(out.rotation, q), 0.3f);
    }
}

TEST(TransformCodec, TruncatedEntryFails) {
  TransformSample s;
  NetWriter w;
  TransformCodec::Write(w, s);
  NetReader r(w.data(), w.size() - 1);
  TransformSample out;
  EXPECT_FALSE(TransformCodec::Read(r, out));
}
