#include "engine/net/TransformCodec.h"

#include <algorithm>
#include <cmath>

namespace engine::net {

namespace {

constexpr int kXZBits = 19;
constexpr int kYBits = 17;
constexpr int kYawBits = 12;
constexpr int kPitchBits = 10;
constexpr int kQuatBits = 10;
constexpr float kQuatRange = 0.70710678f;  // the three smaller components lie in +-1/sqrt(2)

std::int32_t QuantizeSigned(float v, int bits) {
  const float limit = static_cast<float>((1 << (bits - 1)) - 1);
  float q = std::round(v / TransformCodec::kPositionStep);
  if (!(q == q)) q = 0;  // NaN
  return static_cast<std::int32_t>(std::clamp(q, -limit, limit));
}

std::uint32_t ToField(std::int32_t v, int bits) { return static_cast<std::uint32_t>(v) & ((1u << bits) - 1u); }

std::int32_t FromField(std::uint32_t v, int bits) {
  const std::uint32_t sign = 1u << (bits - 1);
  return static_cast<std::int32_t>((v ^ sign)) - static_cast<std::int32_t>(sign);
}

std::uint32_t QuantizeUnit(float v01, int bits) {
  const float max = static_cast<float>((1u << bits) - 1u);
  float q = std::round(std::clamp(v01, 0.0f, 1.0f) * max);
  if (!(q == q)) q = 0;
  return static_cast<std::uint32_t>(q);
}

float Unit(std::uint32_t q, int bits) { return static_cast<float>(q) / static_cast<float>((1u << bits) - 1u); }

std::uint32_t QuantizeYaw(float yaw) {
  float y = std::fmod(yaw, 360.0f);
  if (!(y == y)) y = 0;
  if (y < 0) y += 360.0f;
  const std::uint32_t steps = 1u << kYawBits;
  return static_cast<std::uint32_t>(std::lround(y / 360.0f * static_cast<float>(steps))) % steps;
}

std::uint32_t PackQuat(Quat q) {
  q = glm::normalize(q);
  if (!(q.w == q.w)) q = math::Identity();
  float c[4] = {q.x, q.y, q.z, q.w};
  int largest = 0;
  for (int i = 1; i < 4; ++i)
    if (std::fabs(c[i]) > std::fabs(c[largest])) largest = i;
  const float sign = c[largest] < 0 ? -1.0f : 1.0f;
  std::uint32_t packed = static_cast<std::uint32_t>(largest);
  int shift = 2;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const float v = c[i] * sign;
    packed |= QuantizeUnit((v / kQuatRange + 1) / 2, kQuatBits) << shift;
    shift += kQuatBits;
  }
  return packed;
}

Quat UnpackQuat(std::uint32_t packed) {
  const int largest = static_cast<int>(packed & 3u);
  float c[4];
  float sum = 0;
  int shift = 2;
  for (int i = 0; i < 4; ++i) {
    if (i == largest) continue;
    const std::uint32_t q = (packed >> shift) & ((1u << kQuatBits) - 1u);
    c[i] = (Unit(q, kQuatBits) * 2 - 1) * kQuatRange;
    sum += c[i] * c[i];
    shift += kQuatBits;
  }
  c[largest] = std::sqrt(std::max(0.0f, 1 - sum));
  return glm::normalize(Quat(c[3], c[0], c[1], c[2]));
}

void WriteId(NetWriter& w, NetId id) {
  if (id < (1u << 8)) {
    w.WriteBits(0, 2);
    w.WriteBits(id, 8);
  } else if (id < (1u << 12)) {
    w.WriteBits(1, 2);
    w.WriteBits(id, 12);
  } else if (id < (1u << 16)) {
    w.WriteBits(2, 2);
    w.WriteBits(id, 16);
  } else {
    w.WriteBits(3, 2);
    w.WriteBits(id, 32);
  }
}

NetId ReadId(NetReader& r) {
  static constexpr int kBits[4] = {8, 12, 16, 32};
  return r.ReadBits(kBits[r.ReadBits(2) & 3u]);
}

}  // namespace

TransformKey TransformCodec::Quantize(const TransformSample& s) {
  TransformKey k;
  k.x = QuantizeSigned(s.position.x, kXZBits);
  k.y = QuantizeSigned(s.position.y, kYBits);
  k.z = QuantizeSigned(s.position.z, kXZBits);
  if (s.yawPitch) {
    k.a = QuantizeYaw(s.yaw);
    const float pitch = std::isfinite(s.pitch) ? s.pitch : 0.0f;
    k.b = QuantizeUnit((pitch + 90.0f) / 180.0f, kPitchBits);
  } else {
    k.a = PackQuat(s.rotation);
  }
  return k;
}

void TransformCodec::Write(NetWriter& w, const TransformSample& s) {
  const TransformKey k = Quantize(s);
  WriteId(w, s.id);
  w.WriteBits(s.yawPitch ? 0 : 1, 1);
  w.WriteBits(ToField(k.x, kXZBits), kXZBits);
  w.WriteBits(ToField(k.y, kYBits), kYBits);
  w.WriteBits(ToField(k.z, kXZBits), kXZBits);
  if (s.yawPitch) {
    w.WriteBits(k.a, kYawBits);
    w.WriteBits(k.b, kPitchBits);
  } else {
    w.WriteBits(k.a, 2 + 3 * kQuatBits);
  }
}

bool TransformCodec::Read(NetReader& r, TransformSample& out) {
  out.id = ReadId(r);
  out.yawPitch = r.ReadBits(1) == 0;
  out.position.x = static_cast<float>(FromField(r.ReadBits(kXZBits), kXZBits)) * kPositionStep;
  out.position.y = static_cast<float>(FromField(r.ReadBits(kYBits), kYBits)) * kPositionStep;
  out.position.z = static_cast<float>(FromField(r.ReadBits(kXZBits), kXZBits)) * kPositionStep;
  if (out.yawPitch) {
    out.yaw = static_cast<float>(r.ReadBits(kYawBits)) * 360.0f / static_cast<float>(1u << kYawBits);
    out.pitch = Unit(r.ReadBits(kPitchBits), kPitchBits) * 180.0f - 90.0f;
    out.rotation = math::Euler(0, out.yaw, 0);
  } else {
    out.rotation = UnpackQuat(r.ReadBits(2 + 3 * kQuatBits));
  }
  return r.ok();
}

}  // namespace engine::net
