/*
 * Rotation and vector helpers on top of glm that take and return angles in degrees, converting to
 * radians only around the trigonometric calls. Results of dot products are clamped before acos,
 * since rounding can push them just past 1, where it would return NaN. Several helpers return a
 * fixed result for vectors too short to have a direction.
 */
#include "engine/core/MathTypes.h"

#include <algorithm>
#include <cmath>

namespace engine::math {

// The axis may have any length except zero, which cannot be normalised.
Quat AngleAxis(float degrees, const Vec3& axis) {
  return glm::angleAxis(degrees * kDeg2Rad, glm::normalize(axis));
}

Quat Euler(float x, float y, float z) {
  // Extrinsic z, then x, then y: q = qy * qx * qz.
  return AngleAxis(y, kUp) * AngleAxis(x, kRight) * AngleAxis(z, kForward);
}

Vec3 EulerAngles(const Quat& qIn) {
  const Quat q = glm::normalize(qIn);
  const glm::mat3 m = glm::mat3_cast(q);
  // m = Ry * Rx * Rz; m[col][row]. Element (1,2) = -sin(x).
  const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
  // asin yields only -90 to 90 degrees, so a steeper pitch comes back as an equivalent triple:
  // Euler(100, 0, 0) reads as about (80, 180, 180).
  float x = std::asin(sx);
  float y, z;
  // Beyond about 89.2 degrees of pitch, the elements used for y and z all approach zero and their
  // ratios become unreliable.
  if (std::fabs(sx) < 0.9999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Gimbal lock: put everything into y.
    y = std::atan2(-m[0][2], m[0][0]);
    // Here y and z turn about the same line, so only their combination survives: Euler(90, 30, 10)
    // reads as (90, 20, 0).
    z = 0;
  }
  auto wrap = [](float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg < 0) deg += 360.0f;
    // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
    if (deg >= 360.0f) deg -= 360.0f;
    return deg;
  };
  return {wrap(x * kRad2Deg), wrap(y * kRad2Deg), wrap(z * kRad2Deg)};
}

Quat LookRotation(const Vec3& forwardIn, const Vec3& upIn) {
  if (glm::dot(forwardIn, forwardIn) < 1e-12f) return Identity();
  const Vec3 f = glm::normalize(forwardIn);
  Vec3 r = glm::cross(upIn, f);
  if (glm::dot(r, r) < 1e-12f) {
    // Looking straight along up: pick any right.
    r = glm::cross(std::fabs(f.y) < 0.99f ? kUp : kForward, f);
  }
  r = glm::normalize(r);
  // f and r are perpendicular unit vectors, so u needs no normalising.
  const Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

float Angle(const Quat& a, const Quat& b) {
  // q and -q are the same rotation, hence the absolute value.
  const float d = std::min(std::fabs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle <= 1e-4f) return to;
  // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshooting.
  return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& a, const Vec3& b) {
  const float denom = std::sqrt(glm::dot(a, a) * glm::dot(b, b));
  if (denom < 1e-15f) return 0;
  return std::acos(std::clamp(glm::dot(a, b) / denom, -1.0f, 1.0f)) * kRad2Deg;
}

float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& axis) {
  const float unsignedAngle = Angle(a, b);
  // A zero product counts as positive, so opposite directions give +180. Forward to right about up
  // gives +90.
  const float sign = glm::dot(axis, glm::cross(a, b)) < 0 ? -1.0f : 1.0f;
  return unsignedAngle * sign;
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

float Clamp(float v, float lo, float hi) { return std::clamp(v, lo, hi); }
float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

float DeltaAngle(float a, float b) {
  // From 350 to 10 the difference is -340, which becomes 20.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

Vec3 Normalized(const Vec3& v) {
  const float len = glm::length(v);
  return len < 1e-9f ? Vec3(0) : v / len;
}

float Magnitude(const Vec3& v) { return glm::length(v); }

}  // namespace engine::math
