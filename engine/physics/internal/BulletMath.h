/*
 * Converts vectors, quaternions and poses between glm and Bullet, and compares poses within a
 * tolerance.
 */
#pragma once
// Conversions between our glm types and Bullet's.
#include <btBulletDynamicsCommon.h>

#include "engine/core/MathTypes.h"

namespace engine::physics_internal {

inline btVector3 ToBt(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 ToVec(const btVector3& v) { return Vec3(v.x(), v.y(), v.z()); }
// Bullet's constructor takes w last, glm's takes it first.
inline btQuaternion ToBt(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat ToQuat(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline btTransform ToBt(const Vec3& p, const Quat& r) { return btTransform(ToBt(r), ToBt(p)); }

inline bool Near(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
  return glm::all(glm::lessThanEqual(glm::abs(a - b), Vec3(eps)));
}
inline bool Near(const Quat& a, const Quat& b, float eps = 1e-6f) {
  // q and -q are the same rotation, hence the absolute value. The dot is the cosine of half the
  // angle, so 1e-6 allows about 0.0028 radians.
  return std::abs(glm::dot(a, b)) >= 1.0f - eps;
}

}  // namespace engine::physics_internal
