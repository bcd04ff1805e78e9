#pragma once
// Compact form of a moving object's transform, bit-packed:
//   id       2-bit size class, then 8, 12, 16 or 32 bits
//   mode     1 bit: 0 yaw and pitch (a soldier), 1 full rotation
//   position x and z 19 bits, y 17 bits, signed, 1/128 m steps
//            (x, z within +-2048 m, y within +-512 m; beyond is clamped)
//   yaw      12 bits over [0, 360) (0.09 degree), pitch 10 bits over [-90, 90]
//   rotation smallest three: 2-bit index of the largest component, 3 x 10 bits
// A soldier is 88 bits. Every decoded value is finite and in range, so a
// hostile peer cannot hand the simulation NaN or a point far off the map.
#include <cstdint>

#include "engine/core/MathTypes.h"
#include "engine/net/NetReader.h"
#include "engine/net/NetTypes.h"
#include "engine/net/NetWriter.h"

namespace engine::net {

struct TransformSample {
  NetId id = kNoNetId;
  bool yawPitch = true;
  Vec3 position{0};
  float yaw = 0;    // degrees, yaw-pitch mode
  float pitch = 0;  // degrees, yaw-pitch mode
  Quat rotation = math::Identity();  // full mode
};

// The quantised integers of a sample; equal keys look the same on the wire.
struct TransformKey {
  std::int32_t x = 0, y = 0, z = 0;
  std::uint32_t a = 0, b = 0;  // yaw and pitch, or packed rotation
  bool operator==(const TransformKey&) const = default;
};

class TransformCodec {
 public:
  static constexpr float kPositionStep = 1.0f / 128;
  static TransformKey Quantize(const TransformSample& s);
  static void Write(NetWriter& w, const TransformSample& s);
  // False (and the reader failed) when the bits run out.
  static bool Read(NetReader& r, TransformSample& out);
};

}  // namespace engine::net
